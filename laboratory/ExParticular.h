#pragma once
// "036 - Exame Particular": the private exams of the current canine survey,
// with the owner's address, the ELISA and RIFI readings and the result they
// give, the dog's euthanasia and the exams still waiting for it; and its
// search dialog "Exame Particular".
#include "laboratory/ExParticularRegras.h"
#include "shell/Register.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace murva::db {
class PagedModel;
}
namespace murva::territory {
class GridQuery;
}

namespace murva::laboratory {

class TfrmExParticular : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmExParticular(QWidget *parent = nullptr);

    QAction *actNovo;
    QAction *actAlterar;
    QAction *actExcluir;
    QAction *actAtualizar;
    QAction *actGravar;
    QAction *actCancelar;
    QAction *actLocalizar;
    QAction *actImprimir;
    QAction *actAjuda;
    QAction *actSair;

    // "Principal": the owner and the address
    QLineEdit *dbeCodExPar;
    QLineEdit *dbeNomeProprietario;
    QLineEdit *dbeNomeCao;
    QComboBox *dblDistrito;
    QLineEdit *dbeNrideaab;
    QComboBox *dblAreaAbrangencia;
    QLineEdit *dbeQuarteirao;
    QComboBox *dblTipoLogr;
    QLineEdit *dbeDescLogr;
    QPushButton *btnLogradouro;
    QLineEdit *dbeNumLogr;
    QLineEdit *dbeCompLogr;
    QLineEdit *dbeBairro;
    QLineEdit *dbeCEP;
    // "Principal": the laboratory and the exam
    QComboBox *dblLaboratorio;
    QPushButton *btnLabPart;
    QLineEdit *dbeDtColeta;
    QComboBox *cbxMaterialColetado;
    QComboBox *cbxTipoExame;
    QGroupBox *grpElisa;
    QRadioButton *rbtElisaReagente, *rbtElisaIndeterminado, *rbtElisaNaoReagente;
    QLineEdit *dbeNumKitElisa;
    QGroupBox *grpRifi;
    QRadioButton *rbtRifiReagente, *rbtRifiIndeterminado, *rbtRifiNaoReagente;
    QLineEdit *dbeNumKitRifi;
    QLineEdit *dbeResultAmostra;
    // "Eutanásia"
    QWidget *tabEutanasia;
    QLineEdit *dbeDtEntradaCCZ;
    QLineEdit *dbeDtEutanasia;
    QComboBox *cbxEntidadeEutanasia;
    // "Pendências"
    QWidget *tabPendencias;
    QLabel *lblPendencias;
    QTableView *dbgPendencias;
    db::PagedModel *qryPendencias;
    // The street list shown in the street picker.
    territory::GridQuery *qryProcuraLogr;

    void Novo();
    void Alterar();
    void Excluir();
    void Atualizar();
    void Gravar();
    void Cancelar();
    void Localizar();
    // The readings and the result the buttons give, written into the exam
    // being edited.
    DerivacaoParticular Derivar();
    void montarPendencias();
    // What the street button does.
    void btnLogradouroClick();

protected:
    QString captionPrefix() const override;
    void onFirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void abrirExames(const QString &where);
    void mostrarLeituras();
    void habilitarLeituras();
    void limparGrupo(QButtonGroup *grupo);
    void sairLogradouro();
    void sairCep();
    void sairQuarteirao();
    void entrarResultado();
    // Shows the street list; the chosen row fills type, name, neighbourhood
    // and, when asked, the postal code.
    void escolherLogradouro(bool comCep);
    QButtonGroup *m_elisa;
    QButtonGroup *m_rifi;
};

class TfrmExParticularLocaliza : public shell::TfrmRegistroConsulta {
    Q_OBJECT
public:
    // `todos` lists every exam the search may find, with its bound `valores`.
    TfrmExParticularLocaliza(shell::CachedDataset *exames, const QString &todos, const QVariantMap &valores,
                             QWidget *parent = nullptr);
};

inline TfrmExParticular *frmExParticular = nullptr;
inline TfrmExParticularLocaliza *frmExParticularLocaliza = nullptr;

} // namespace murva::laboratory

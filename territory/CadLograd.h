#pragma once
// The local streets (table qe701046) that the city address database lacks:
// the register that is also a picker (TfrmCadLograd), its descendant for the
// older private-exam screen, and the second register with its search.
#include "shell/Register.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::territory {

// Writes of the local streets, without a window.
namespace logradourosLocais {
// The street with this type, name and neighbourhood (compared trimmed,
// without regard to case or accents); 0 when there is none.
qint64 existente(const QSqlDatabase &db, const QString &tipo, const QString &nome, const QString &bairro);
// Inserts under the largest code + 1, retrying on a key violation; returns
// the code. Throws db::DbError.
qint64 incluir(const QSqlDatabase &db, const QString &tipo, const QString &nome, const QString &bairro);
// Whether some register holds the street (samples or spraying items that
// took it, as code 0 with its name).
bool emUso(const QSqlDatabase &db, const QString &nome);
} // namespace logradourosLocais

class TfrmCadLograd : public TfrmPickerBase {
    Q_OBJECT
public:
    explicit TfrmCadLograd(QWidget *parent = nullptr);

    QPushButton *btnincluir;
    QPushButton *btnalterar;
    QPushButton *btnconsultar;
    QPushButton *btnexcluir;
    QPushButton *btnsair;
    QLineEdit *txtidlograd;
    QComboBox *txttipolograd;
    QLineEdit *txtlograd;
    QLineEdit *txtbairro;
    QPushButton *btnok;
    QPushButton *btncancelar;
    QPushButton *btnfinalizar;
    QLineEdit *txtconsultlograd;
    QPushButton *btnverificar;
    QTableView *dbgLogradouro;
    GridQuery *queZPDR;

    // 'i' include, 'a' alter, 'e' exclude; blank before a mode is chosen.
    QChar modo;

    void escolherModo(QChar modo);
    void Finalizar();
    void Cancelar();
    void OK();
    void Verificar();
    // Enter on a grid row.
    void linhaEscolhida();

    static const QStringList &tiposLogradouro();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void aoMostrar();
    // The picker's name in the hand-back table.
    virtual QString nomePicker() const { return QStringLiteral("TfrmCadLograd"); }

private:
    void limparCampos();
    void habilitarEdicao(bool on);
    bool m_shown = false;
};

// The register as the older private-exam screen opens it: only a user of
// level "ADM" may change local streets there.
class TfrmCadLograd_Herdado : public TfrmCadLograd {
    Q_OBJECT
public:
    explicit TfrmCadLograd_Herdado(QWidget *parent = nullptr);

protected:
    void aoMostrar() override;
    QString nomePicker() const override { return QStringLiteral("TfrmCadLograd_Herdado"); }
};

// The second register of the local streets.
class TfrmCadastraLograd : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmCadastraLograd(QWidget *parent = nullptr);

    QLineEdit *dbeCodigo;
    QLineEdit *dbeTipo;
    QLineEdit *dbeDescricao;
    QLineEdit *dbeBairro;
    QTableView *dbgLogradouro;
    QAction *actNovo, *actAlterar, *actGravar, *actCancelar, *actAtualizar, *actDeletar, *actImprimir, *actAjuda,
        *actConsultar, *actFechar;

    void Novo();
    void Alterar();
    void Gravar();
    void Cancelar();
    void Atualizar();
    void Deletar();
    void Consultar();

protected:
    // Its caption names the register alone, without the user.
    QString captionPrefix() const override { return {}; }
    void onFirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listarTodos();
    void devolverAtual();
};

class TfrmCadastraLogradConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadastraLogradConsulta(TfrmCadastraLograd *registro);

    QComboBox *cbbOpcao;
    QLineEdit *edtTexto;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    void OK();

private:
    TfrmCadastraLograd *m_registro;
};

// Set by the opener of TfrmCadastraLograd before showing it.
inline QString gLogradouroProcurado;
inline QString gChamadorCadastraLograd;

} // namespace murva::territory

inline murva::territory::TfrmCadLograd *frmCadLograd = nullptr;
inline murva::territory::TfrmCadastraLograd *frmCadastraLograd = nullptr;

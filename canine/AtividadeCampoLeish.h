#pragma once
// The field-activity screen: the district's bulletins of the current
// canine survey on the first page, the samples of the current bulletin (with
// their collar and, for districts that type results, their exam) on the
// second. The screen shows and asks: the writes live in AtividadeCampo, the
// checks and the rows they judge in DigitacaoCampo, the address lookups in
// EnderecoAmostra and the lists' statements in ListasCampo.
#include "canine/AtividadeCampo.h"
#include "canine/DigitacaoCampo.h"
#include "canine/EnderecoAmostra.h"
#include "canine/ListasCampo.h"
#include "platform/ui/DataActionList.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolBar;

namespace murva::db {
class PagedModel;
}
namespace murva::territory {
class StreetTarget;
}

namespace murva::canine {

class TfrmAtividadeCampoLeish : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAtividadeCampoLeish(QWidget *parent = nullptr);
    ~TfrmAtividadeCampoLeish() override;

    // Bulletin page
    QToolBar *tlbPrincipal;
    QAction *actExportar; // "&Exportar dados..."
    QTabWidget *pgcPrincipal;
    QWidget *tabBoletim;
    QWidget *tabAtividade;
    QLineEdit *dbeBoletim;
    QLineEdit *dbeCodArea;
    QComboBox *dblDesc_area;
    QComboBox *cbbCategoria;
    QLabel *lblCodigo;
    QLineEdit *dbeCodCategoria;
    QComboBox *dblMeterialColetado;
    QLabel *lblDataColeta;
    QLineEdit *dbeDataColeta;
    QLineEdit *dbeDataEntrega;
    QLineEdit *dbeSemanaEpidemiologica;
    QLineEdit *dbeCodAgente[3];
    QComboBox *dblAgente[3];
    QLineEdit *dbeCod_Encarregado;
    QComboBox *dblNome_encarregado;
    QPushButton *btnLimpaACE3;
    QPushButton *btnGravarBoletim;
    QTableView *grdBoletins;
    QStatusBar *stbPrincipal;

    // Samples page
    QToolBar *tlbAmostra;
    QLabel *lblNumBoletim;
    QLineEdit *dbeCodAmostra;
    QLineEdit *dbeSetor;
    QLineEdit *dbeQuadra;
    QLineEdit *dbeProprietario;
    QPushButton *btnPesqLograd;
    QLineEdit *dbeCodLograd;
    QLineEdit *dbeSeqLograd;
    QComboBox *dblTipoLograd;
    QLineEdit *dbeDescLograd;
    QLineEdit *dbeNumImovel;
    QLineEdit *dbeComplemento;
    QLineEdit *dbeNomeCao;
    QComboBox *dbcSexoCao;
    QComboBox *dbcTamanhoColeira;
    QGroupBox *grbCCZ;
    QComboBox *dblDistritoCCZ;
    QComboBox *dbcCategoriaCCZ;
    QGroupBox *grbResultado;
    QComboBox *dblMotodo;
    QComboBox *dblLote;
    QComboBox *dblResultado;
    QLineEdit *dbeDataResultado;
    QComboBox *dblSegundaColeta;
    QComboBox *dblInformacaoPosResultado;
    QLineEdit *mkeResultFinal;
    QPushButton *btnGravarAmostra;
    QTableWidget *grdAmostras;

    ui::DataActionList *acoes;        // the bulletin's
    ui::DataActionList *acoesAmostra; // the samples'

    ui::DataState estadoBoletim() const { return m_estado; }
    ui::DataState estadoAmostra() const { return m_estadoAmostra; }
    const std::optional<QVariantMap> &boletimAtual() const { return m_boletim; }
    AtividadeCampo &campo() { return *m_campo; }
    db::PagedModel *listaBoletins() const { return m_lista; }

    // Makes a bulletin of the district current (the search window's hand-back).
    void abrirBoletim(int numboletim, int numdistrito);

    // The actions, as the buttons run them.
    void novo();
    void alterar();
    void excluir();
    void atualizar();
    bool gravar();
    void cancelar();
    void pesquisar();
    void exportar();
    void novaAmostra();
    void alterarAmostra();
    void excluirAmostra();
    bool gravarAmostra();
    void cancelarAmostra();
    // Field exits (run on leaving the field and before a save from a button).
    bool saiBoletim();
    bool saiDataColeta();
    void recusaAreaDeOutroDistrito();
    bool saiDataEntrega();
    bool saiCodCategoria();
    void saiQuadra();
    // Enter on the street code: the street of the address database.
    void procurarLogradouro();
    // Enter on the street name: the streets whose name starts so.
    void procurarLogradouroPorNome();
    // The street picker with the sample's sector, block, code and name.
    void abrirPesquisaLogradouro();
    // The exam lists, refilled as their list is entered.
    void entrarMetodo();
    void entrarLote();
    void entrarResultado();
    void entrarPosResultado();
    void categoriaMudou();
    // Refills the material list for the category; false (and the error shown)
    // when it could not be read.
    bool carregarMateriais();
    void resultadoMudou();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void escolheCodigo(QLineEdit *codigo, QComboBox *lista, const QString &campo);
    void esqueceCodigoAusente();
    bool liberado();
    bool deixaAmostra();
    bool filtroAmostra(QObject *watched, QEvent *event);
    void focaDepoisDe(QWidget *w);
    void montarBoletim();
    void montarAmostras();
    void carregarListas();
    void mostrarBoletim(const QVariantMap &b);
    void limparBoletim();
    BoletimDigitado boletimDigitado() const;
    void irParaLinha(int row);
    void carregarAmostras();
    void mostrarAmostra(int indice);
    void limparAmostra();
    AmostraDigitada amostraDigitada() const;
    ExameDigitado exameDigitado() const;
    ListasCampo listas() const { return ListasCampo(m_campo->db(), m_campo->distrito()); }
    EnderecoAmostra endereco() const { return EnderecoAmostra(m_campo->db(), m_campo->distrito()); }
    void mostrarExame(const std::optional<QVariantMap> &e);
    void setEstado(ui::DataState s);
    void setEstadoAmostra(ui::DataState s);
    bool emEdicao() const { return m_estado == ui::DataState::Edit || m_estado == ui::DataState::Insert; }
    bool amostraEmEdicao() const
    {
        return m_estadoAmostra == ui::DataState::Edit || m_estadoAmostra == ui::DataState::Insert;
    }
    QString categoria() const;
    bool checaSaidaDoFoco();
    void avisoColeiras();
    void presetNovoBoletim(QVariantMap anterior);

    std::unique_ptr<AtividadeCampo> m_campo;
    db::PagedModel *m_lista = nullptr;
    int m_linha = -1;
    std::optional<QVariantMap> m_boletim;
    QList<QVariantMap> m_amostras;
    int m_amostra = -1;
    std::optional<QVariantMap> m_exame;
    ui::DataState m_estado = ui::DataState::Inactive;
    ui::DataState m_estadoAmostra = ui::DataState::Inactive;
    bool m_digitaResultado = false;
    // The material list was read since the category last changed.
    bool m_materiaisLidos = false;
    QString m_dataEntregaGuardada;
    QString m_codigoAusente; // the status bar's word on a code that named nothing
    QLineEdit *m_codigoAusenteEm = nullptr; // and the field it was typed into
    std::unique_ptr<territory::StreetTarget> m_destino;
};

inline TfrmAtividadeCampoLeish *frmAtividadeCampoLeish = nullptr;

} // namespace murva::canine

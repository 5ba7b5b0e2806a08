#pragma once
// "Operação de Inseticida": a daily spraying bulletin of the user's district
// in the current operation and its sprayed houses on one form. The bulletin
// and the item being typed are saved together in one transaction; the
// bulletins listed come from Atualizar or the search (a paged list).
#include "spraying/Boletins.h"
#include "spraying/BorrifaCabecalho.h"
#include "spraying/ListasBoletim.h"
#include "spraying/RegrasBoletim.h"

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>
#include <QVariantMap>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace murva::db {
class PagedModel;
}
namespace murva::ui {
class DataActionList;
}
namespace murva::shell {
class CachedDataset;
class PanelStatusBar;
}
namespace murva::territory {
class GridQuery;
class RegistroStreetTarget;
class DestinoConectado;
}

namespace murva::spraying {

class TfrmCadastroBorrifacao2PesqCodigo;

class TfrmCadastroBorrifacao2 : public QDialog {
    Q_OBJECT
public:
    enum Estado { Navegando, Editando, Inserindo };

    explicit TfrmCadastroBorrifacao2(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmCadastroBorrifacao2() override;

    QToolBar *tlbBoletim;
    QToolBar *tlbItens;
    ui::DataActionList *acoes;      // the bulletin's
    ui::DataActionList *acoesItens; // the items' (names end in "Item")

    QLineEdit *dbeCodBoletim;
    QLineEdit *dbeCodArea;
    QComboBox *dblDescArea;
    QLineEdit *dbeDataBorrifacao;
    QLineEdit *dbeAgSanitario;
    QComboBox *dblDescAgSanitario;
    QLineEdit *dbeSemEpi;
    QComboBox *dbcCategoria;
    QLineEdit *dbeCodSupervisor;
    QComboBox *dblDescSupervisor;
    QLineEdit *dbeCodCategoria;
    QPushButton *btnCodCategoria;

    QLineEdit *dbeSeguencia;
    QLineEdit *dbeCodAmostra;
    QComboBox *dblInquerito;
    QLineEdit *dbeQuarteirao;
    QLineEdit *dbeProprietario;
    QLineEdit *dbeCodLograd;
    QLineEdit *dbeSelLograd;
    QLineEdit *dbeTipoLograd;
    QLineEdit *dbeDescLograd;
    QPushButton *bmpLocalizaLograd;
    QLineEdit *dbeNumLograd;
    QLineEdit *dbeComplemento;
    QComboBox *cbbSituacao;
    QLineEdit *dbeCarga;
    QComboBox *dbcProdUtil;
    QComboBox *cbbUnidadeBorrifada;
    QComboBox *cbbMotivo;
    QLineEdit *dbeObs;
    QTableView *dbgItens;
    shell::PanelStatusBar *stbPrincipal;

    db::PagedModel *qryBoletim;
    shell::CachedDataset *qrySeguencia;
    territory::GridQuery *qryCodLograd;
    // The code lookup while it is open.
    QPointer<TfrmCadastroBorrifacao2PesqCodigo> frmPesqCodigo;

    // Whether a successful save of a new bulletin goes without its message
    // (on after one that showed it); cleared whenever the form is shown.
    bool chaveMensagem = false;

    // Called with each bulletin number a new bulletin's save is about to
    // insert (tests take the number in between).
    std::function<void(qint64 numero)> antesDaTentativa;

    // Opens the help file; false when it could not be opened.
    static inline std::function<bool(const QString &arquivo)> abrirAjuda;

    Estado estado() const { return m_estado; }
    bool editando() const { return m_estado != Navegando; }
    bool itemEditando() const;
    int registros() const;
    int atual() const { return m_pos; }
    QVariantMap boletimAtual() const;
    QSqlDatabase db() const { return m_db; }
    QString sigla() const;

    // Bulletin actions.
    void actNovoExecute();
    void actAlterarExecute();
    void actExcluirExecute();
    void actAtualizarExecute();
    // True when everything pending was saved.
    bool actGravarExecute();
    void actCancelarExecute();
    void irPara(int row);
    void actImprimirExecute();
    void actPesquisarExecute();
    void actInformacoesExecute();
    void actAjudaExecute();
    // Item actions.
    void actNovoItemExecute();
    void actExcluirItemExecute();
    void actCancelarItemExecute();
    void actAtualizarItemExecute();

    // What the bulletin print reads: the bulletins listed, each with its items.
    FonteBoletins fonte();

    // The search's OK: that bulletin alone.
    void carregaBoletim(qint64 numbole);
    void btnCodCategoriaClick();

    // Field exits and Enter keys, as the user leaves or confirms a field.
    void dbcCategoriaChange();
    void cbbSituacaoChange();
    void dbeDataBorrifacaoExit();
    void dbeCodCategoriaExit();
    void dbeQuarteiraoExit();
    void cbbMotivoExit();
    // Leaving the sprayed-unit, motive or product list, which may be greyed out.
    void listaExit(QComboBox *lista);
    void dbeCargaExit();
    void amostraExit();
    void dbeCodLogradEnter();
    void dbeDescLogradEnter();
    void bmpLocalizaLogradClick();
    void dbeObsEnter();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    void abreLista(const QString &filtro, const QVariantMap &binds);
    void mostraBoletim();
    void recarregaItens();
    void mostraItem();
    void setEstado(Estado e);
    void habilitaCabecalho();
    void regraCategoria(bool limpaAmostra);
    void regraSituacao();
    bool garanteItem();
    void iniciaItem();
    void grava(const QString &coluna, const QVariant &valor);
    void ligaCampo(QLineEdit *edit, const QString &coluna);
    bool recusa(const QString &mensagem, QWidget *foco);
    CamposCabecalho camposCabecalho() const;
    CategoriaDigitada categoriaDigitada() const;
    ItemDigitado itemDigitado() const;
    QWidget *campo(Campo c) const;
    // Shows a refusal of the rules; true when there was one.
    bool recusado(const std::optional<Recusa> &r);
    bool validaCabecalho();
    bool validaItem();
    QVariantMap valoresCabecalho() const;
    void preparaItem(const QVariantMap &boletim, const QVariant &agora);
    bool salva();
    void abreRelacaoLograd(const QString &titulo);
    void atualizaStatus();

    QSqlDatabase m_db;
    Estado m_estado = Navegando;
    int m_pos = -1;
    QString m_filtro;
    QString m_dica; // the hint of what the mouse is over
    QVariantMap m_binds;
    std::unique_ptr<territory::RegistroStreetTarget> m_destino;
    std::unique_ptr<territory::DestinoConectado> m_plug;
};

void abrirCadastroBorrifacao2(QWidget *parent = nullptr);

} // namespace murva::spraying

inline murva::spraying::TfrmCadastroBorrifacao2 *frmCadastroBorrifacao2 = nullptr;

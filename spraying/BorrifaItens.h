#pragma once
// The editor of a bulletin's sprayed properties. It has no rows of its own:
// it works on the header screen's item dataset and its current bulletin.
#include "spraying/Boletins.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace murva::ui {
class DataActionList;
}
namespace murva::shell {
class CachedDataset;
}
namespace murva::territory {
class RegistroStreetTarget;
class DestinoConectado;
class GridQuery;
}

namespace murva::spraying {

class TfrmBorrifaCabecalho;

class TfrmBorrifaItens : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBorrifaItens(TfrmBorrifaCabecalho *cabecalho);
    ~TfrmBorrifaItens() override;

    QToolBar *tlbPrincipal;
    ui::DataActionList *acoes;
    QLineEdit *dbeSeguencia;
    QLineEdit *dbeSetorCTM;
    QLineEdit *dbeQuarteirao;
    QLineEdit *dbeProprietario;
    QPushButton *bmpLocalizaLograd;
    QLineEdit *dbeCodLograd;
    QLineEdit *dbeSelLograd;
    QLineEdit *dbeTipoLograd;
    QLineEdit *dbeDescLograd;
    QLineEdit *dbeNumLograd;
    QLineEdit *dbeComplemento;
    QComboBox *cbbSituacao;
    QComboBox *cbbMotivo;
    QComboBox *cbbUnidadeBorrifada;
    QLineEdit *dbeCarga;
    QComboBox *dbcProdUtil;
    QLineEdit *dbeObs;
    // The address database's streets of a code.
    territory::GridQuery *qryCodLograd;

    shell::CachedDataset *itens() const;

    void actAppendExecute();
    void actEditExecute();
    // True when the item was saved.
    bool actPostExecute();
    void actDeleteExecute();
    void actRefreshExecute();
    void actCancelExecute();
    void regraSituacao();
    void mostraItem();
    void dbeCargaExit();
    void dbeQuarteiraoExit();
    void dbeProprietarioApagado();
    void dbeCodLogradEnter();
    void dbeDescLogradEnter();
    void bmpLocalizaLogradClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool recusa(const QString &mensagem, QWidget *foco);
    void grava(const char *coluna, const QVariant &valor);
    void ligaCampo(QLineEdit *edit, const char *coluna);
    QVariantMap itemDoBuffer() const;
    static QString valorLista(const QComboBox *c);
    static void poeLista(QComboBox *c, const QVariant &valor);

    TfrmBorrifaCabecalho *m_cabecalho;
    QSqlDatabase m_db;
    QString m_ultimoCodigo;
    QString m_quadraConferida; // the block the last block check read, as normalised
    QList<QPair<QLineEdit *, QString>> m_campos;
    std::unique_ptr<territory::RegistroStreetTarget> m_destino;
    std::unique_ptr<territory::DestinoConectado> m_plugCabecalho;
    std::unique_ptr<territory::DestinoConectado> m_plugItens;
};

} // namespace murva::spraying

inline murva::spraying::TfrmBorrifaItens *frmBorrifaItens = nullptr;

#pragma once
// The two small windows of the single-form spraying bulletin: the search,
// which finds a bulletin of the district and operation through its items
// and loads it into the form, and the lookup of the category code.
#include <QDialog>
#include <QSqlDatabase>
#include <QVariantMap>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::db {
class Dialect;
class PagedModel;
}

namespace murva::spraying {

class TfrmCadastroBorrifacao2;

// The search over the items: the statement and its values, for a field
// (-1: none; 0 bulletin, 1 block, 2 owner, 3 street), a text and a house
// number, in the engine's form `d`. None when the text does not suit the
// field (letters for a number).
struct PesquisaItens {
    QString sql;
    QVariantMap binds;
};
std::optional<PesquisaItens> pesquisaItens(const db::Dialect &d, int campo, const QString &texto, const QString &numero,
                                           qint64 nridedis, qint64 oper);
// Points the paged result at the search and counts it.
void abrePesquisaItens(db::PagedModel &modelo, const QSqlDatabase &db, const PesquisaItens &p);

class TfrmCadastroBorrifacao2Pesq : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadastroBorrifacao2Pesq(TfrmCadastroBorrifacao2 *form);

    QComboBox *cmbCampo;
    QLabel *lblTexto;
    QLineEdit *edtTexto;
    QLineEdit *edtNumero;
    QPushButton *btnLocalizar;
    QPushButton *btnOK;
    QPushButton *btnLimpar;
    QTableView *dbgPesquisa;
    db::PagedModel *qryPesquisa;

    void cmbCampoChange();
    void Localizar();
    void OK();
    void Limpar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmCadastroBorrifacao2 *m_form;
};

// The sampling units, census tracts or human-case foci of the district for
// the bulletin's category; OK writes the chosen code into the form.
class TfrmCadastroBorrifacao2PesqCodigo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadastroBorrifacao2PesqCodigo(TfrmCadastroBorrifacao2 *form);

    QTableView *dbgCodigo;
    QPushButton *btnOK;
    db::PagedModel *qryCodigo;

    void FormShow();
    void OK();

private:
    TfrmCadastroBorrifacao2 *m_form;
};

} // namespace murva::spraying

#pragma once
// "Consulta - ULQE7020": the older sample query. Samples of the current survey
// whose bulletin went to the laboratory (protocol and laboratory code), found
// by owner, street, house number, dog name and collection date; a key pressed
// on a result row opens its detail.
#include <QDialog>
#include <QSqlDatabase>
#include <QVariantMap>

class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::db {
class PagedModel;
}

namespace murva::canine {

// The criteria as typed: texts, and dates in "dd/mm/yy" masks.
struct CriteriosConsulta {
    QString proprietario, logradouro, numero, nomeCao;
    QString dataInicial, dataFinal;
};

// The statement of a query and its bound values, or the refusal and the
// control that takes the focus.
struct ConsultaMontada {
    QString sql;
    QVariantMap valores;
    QString recusa;
    QString controle;
    bool valida() const { return recusa.isEmpty(); }
};

// Builds the query of the survey `numinca` from the criteria. Every typed
// value is bound. A collection date alone means that whole day; a start and
// an end take both whole days; an end date alone adds no condition.
ConsultaMontada montarConsulta(const CriteriosConsulta &c, int numinca);

// How the detail shows a material and a result code.
QString descricaoMaterial(const QVariant &tipomat);
QString descricaoResultado(const QString &codigo);

class TfrmConsultaDetalhe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaDetalhe(const QVariantMap &linha, QWidget *parent = nullptr);

    // Each shown value by its caption ("Amostra", "Propritário", ...).
    QString valor(const QString &rotulo) const;

private:
    QList<QPair<QString, QLineEdit *>> m_campos;
};

class TfrmConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsulta(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QLineEdit *edtProprietario, *edtLogradouro, *edtNumero, *edtNomeCao;
    QLineEdit *mkeDataInicial, *mkeDataFinal;
    QPushButton *btnOk, *btnCancelar, *btnSair;
    QTableView *grdConsulta;

    void Ok();
    void Cancelar();
    // The detail of the grid's current row, modally.
    void Detalhe();

    db::PagedModel *modelo() const { return m_modelo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    db::PagedModel *m_modelo;
};

inline TfrmConsulta *frmConsulta = nullptr;

} // namespace murva::canine

#pragma once
// The human-case foci of the current survey (table Raio): register 018, its
// pick list and its notice.
#include "territory/GridQuery.h"
#include "territory/RegistroInquerito.h"

#include <QDialog>
#include <QLineEdit>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace murva::territory {

// The coordinates of a house number from the address database, on the
// screens' connection, by its geocoding: the nearest number on the same side
// when the house has none; both null when none is near enough.
QPair<QVariant, QVariant> coordenadasRaio(const QSqlDatabase &db, const QVariant &codLogr, const QVariant &numero);
// The coordinates of that very house number; both null when the address
// database has none for it.
QPair<QVariant, QVariant> coordenadasImovel(const QSqlDatabase &db, const QVariant &codLogr, const QVariant &numero);

class TfrmRaio : public TfrmRegistroInquerito {
    Q_OBJECT
public:
    explicit TfrmRaio(QWidget *parent = nullptr);

    QLineEdit *dbeAreaAbrangencia;
    QComboBox *dblDescricaoArea;
    QLineEdit *dbeQuadra;
    QLineEdit *dbeCEP;
    QComboBox *dblTipoLogr;
    QLineEdit *dbeCodLograd;
    QLineEdit *dbeSequencia;
    QLineEdit *dbeLogradouro;
    QLineEdit *dbeNumero;
    QLineEdit *dbeComplemento;
    QLineEdit *dbeBairro;
    QLineEdit *dbeCodRaio;
    QPlainTextEdit *dbmDescricao;

    void Novo() override;
    void Gravar() override;
    void Deletar() override;
    // Enter on the street name and on the street code; leaving the postal
    // code and the block.
    void logradouroEnter();
    void codLogradouroEnter();
    void cepSaida();
    void quadraSaida();
    void logradouroApagado();

protected:
    QString captionPrefix() const override { return QStringLiteral("Raio Humano  - Usuário logado: "); }
    QString sqlLista(QVariantMap *binds) const override;
    QString sqlVazio() const override;
    QWidget *primeiroCampo() const override { return dbeAreaAbrangencia; }
    void onFirstShow() override;

private:
    // Chooses a row of the query in the pick list (the first when only one).
    int escolherLinha(GridQuery &rows, const QList<QPair<QString, QString>> &columns);
    void preencherEndereco(GridQuery &rows, int row, bool comCep);
};

// The pick list: a read-only grid of the caller's rows; closing it leaves
// them on the chosen row.
class TfrmApresentaCodEnd : public QDialog {
    Q_OBJECT
public:
    TfrmApresentaCodEnd(GridQuery *rows, QWidget *parent = nullptr);
    QTableView *dbgCodEnd;
    QPushButton *btnOK;
    QPushButton *btnFechar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GridQuery *m_rows;
};

// The notice of a saved focus.
class TfrmInformaCodgo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInformaCodgo(QWidget *parent = nullptr);
    QLabel *lblAnunciado;
    QLabel *lblCodigo;
    QPlainTextEdit *memDescricao;
    QPushButton *btnDetalhes;
    void Detalhes();
};

} // namespace murva::territory

inline murva::territory::TfrmRaio *frmRaio = nullptr;
inline murva::territory::TfrmApresentaCodEnd *frmApresentaCodEnd = nullptr;
inline murva::territory::TfrmInformaCodgo *frmInformaCodgo = nullptr;

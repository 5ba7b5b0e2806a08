#pragma once
// RCI16 "Lista de Transações": the audited transactions per unit, with its
// picker of all units, one unit or one active user of a unit.
#include "platform/report/Report.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace murva::statistics {

// The user column of a transaction line: "..." for a blank code, the code
// and the user's name when the unit still has that user, else the code and "...".
QString usuarioDaTransacao(const QSqlDatabase &db, const QVariant &cdauxsan, const QVariant &nridedis);

// Units: every row of the district table for "Todos" (a null code), else the
// unit of that code; transactions of one user only when `usuario` is set.
std::unique_ptr<report::Report> relatorioMonitoraImpLaudo(const QSqlDatabase &db, const QString &codigoUnidade,
                                                          const QString &usuario);

class TfrmSelRelMonitoraImpLaudoLV : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelRelMonitoraImpLaudoLV(QWidget *parent = nullptr);

    QRadioButton *rdbDistrito;
    QRadioButton *rdbUsuario;
    QComboBox *cbbDistrito;
    QComboBox *dblUsuario; // active users of the unit: name, code as item data
    QPushButton *bmpVisualizar;
    QPushButton *bmpLimpar;
    QPushButton *BmpCancelar;

    void bmpVisualizarClick();
    void bmpLimparClick();
    report::Report *relatorio() const { return m_report.get(); }

private:
    void distritoMudou();
    void carregarUsuarios();
    std::unique_ptr<report::Report> m_report;
};

void abrirSelRelMonitoraImpLaudo(QWidget *parent);

} // namespace murva::statistics

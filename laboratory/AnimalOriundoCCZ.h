#pragma once
// "039 - Animais Oriundo do CCZ": the dogs of the current survey that the
// control centre collected for a district, whose confirmed result is of a
// chosen kind and that have no destination yet; and their printed list.
#include "platform/report/Report.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

class AnimalOriundoCCZ {
public:
    // The samples collected for `distrito` (1000..9000) with the result code.
    static report::Rows buscar(const QSqlDatabase &db, int numinca, int distrito, const QString &resultado);
    // "RUA: DAS ROSAS ,Nº:7 , FUNDOS"
    static QString endereco(const report::Row &row);
    static QStringList itensDistrito();
    static QStringList itensResultado();
};

// The printed list ("Animais Positivos Oriundo do CCZ") over the rows the
// screen found, printed even when there is none.
class TfrmRelAnimalOriundoCCZ {
public:
    TfrmRelAnimalOriundoCCZ(QSqlDatabase db, report::Rows rows);
    report::Report &QuickRep1() { return *m_report; }

private:
    std::unique_ptr<report::Report> m_report;
};

class TfrmAnimalOriundoCCZ_2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAnimalOriundoCCZ_2(QWidget *parent = nullptr);

    QComboBox *cbbDistrito;
    QComboBox *cbbResultado;
    QPushButton *btnAtualizar;
    QPushButton *btnImprimir;
    QPushButton *btnFechar;
    QTableWidget *dbgPrincipal;
    shell::PanelStatusBar *stbPrincipal;

    const report::Rows &linhas() const { return m_linhas; }

    void btnAtualizarClick();
    void btnImprimirClick();

private:
    report::Rows m_linhas;
};

inline TfrmAnimalOriundoCCZ_2 *frmAnimalOriundoCCZ_2 = nullptr;

} // namespace murva::laboratory

#pragma once
// What the collar screens share: the hub's refresh and period seen from the
// forms it opens, the team code field, date pickers, read-only grids and
// the showing of a refused movement.
#include "collars/CollarLedger.h"
#include "platform/ui/DialogService.h"

#include <QDateEdit>
#include <QSqlDatabase>
#include <QStringList>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace murva::collars {

// The connection the collar screens work on: the one given, else the main one.
QSqlDatabase bancoDasTelas(const QSqlDatabase &db);

// The district of the logged user, as a number.
int distritoLogado();

// Asks the open collar hub, if any, to show the new figures.
void atualizarHub();
// Copies a period into the open hub's pickers, if any.
void copiarPeriodoParaHub(const QDate &inicio, const QDate &fim);

// The team code typed in a field; 0 when empty or not a number.
int codigoEquipe(const QLineEdit *campo);

// A date picker with a calendar, shown as "dd/mm/yyyy".
QDateEdit *novoSeletorData(QWidget *parent, const QString &nome, const QDate &data = QDate::currentDate());
// A read-only grid selecting whole rows, with these column captions.
QTableWidget *novaGrade(QWidget *parent, const QString &nome, const QStringList &titulos);
// A button with the given caption and objectName.
QPushButton *novoBotao(QWidget *parent, const QString &nome, const QString &texto);

// The team row (code, name, picker button) and the period row (initial and
// final date, filter button) that the team forms open with. The controls are
// made on `form` with the objectNames their forms use; the captions differ
// from form to form.
struct EquipePeriodo {
    QString rotuloCodigo;   // "Código:"
    QString rotuloNome;     // "nome:"
    QString nomeLocalizar;  // the picker button's objectName
    int digitosCodigo;      // the code field's digits at most; 0: no cap
    QString rotuloInicial;  // "Data inicial:"
    QString textoFiltrar;   // the filter button's caption

    QLineEdit *codigo = nullptr;   // mkeCodACE
    QLineEdit *nome = nullptr;     // mkeDescriaoACE, read-only
    QPushButton *localizar = nullptr;
    QDateEdit *inicial = nullptr;  // dtpInicial
    QDateEdit *final = nullptr;    // dtpFinal
    QPushButton *filtrar = nullptr; // bmpFiltraPorData
    QHBoxLayout *linhaEquipe = nullptr;
    QHBoxLayout *linhaPeriodo = nullptr;

    void montar(QWidget *form);
};

// Paints a control yellow (true) or back to normal.
void destacar(QWidget *controle, bool amarelo);

// A quantity field left empty holds "0" again.
void zeroSeVazio(QLineEdit *campo);

// A refused movement: its message in a box of `kind`.
void mostrarRecusa(const Recusa &r, ui::Kind kind, QWidget *parent);

QString textoData(const QDateTime &dt);

// Opens a screen of another form through the catalogue; without one, says so.
void abrirPeloCatalogo(const QString &tela, const QString &titulo, QWidget *parent, int tag = 0);

} // namespace murva::collars

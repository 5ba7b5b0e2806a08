#pragma once
// Protocols: the packages of bulletins a district sends to the laboratory,
// each charged to the monthly sample quota of the ledger. What the protocol
// screen computes and writes, apart from its window.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

namespace murva::canine {

// Month names in capitals, 1..12 ("JANEIRO" .. "DEZEMBRO").
QString nomeMesMaiusculo(int mes);

// Locks a table for the rest of the transaction against other writers
// (the statement, if the engine needs one, comes from the dialect).
void bloquearTabela(const QSqlDatabase &db, const QString &table);

// A unit's ledger balance for a survey and month (no rows: 0).
int saldoCota(const QSqlDatabase &db, int unidade, int numinca, int mes);

// One item of the "Uso da cota" choice: a calendar month, the survey of its
// year, the quota Q and the samples already used U.
struct MesCota {
    int numinca = 0;
    int mes = 0;
    int ano = 0;
    int usado = 0; // U
    int cota = 0;  // Q
    QString texto() const; // "NOVEMBRO de 2025: 12 / 40"
};

// The samples of the district in the survey already charged to the month.
int amostrasUsadas(const QSqlDatabase &db, int distrito, int numinca, int mes);
// Q and U of a month of a survey for the district.
MesCota lerMesCota(const QSqlDatabase &db, int distrito, int numinca, int mes, int ano);
// The previous, current and next month of `hoje`, each with its survey.
QList<MesCota> mesesCota(const QSqlDatabase &db, int distrito, const QDate &hoje);

// A sample row of the trees: its bulletin, code and dog.
struct AmostraBoletim {
    int numboletim = 0;
    QString codamostra;
    QString nomecao;
};

struct FiltroProtocolo {
    QVariant tipomat;     // material id, or null
    QDate dtentrega;      // expected delivery, or null
    QString categoria;    // two letters, or empty
    QString amostra;      // a sample code: the bulletins holding it
};

// The samples of the district's bulletins of the survey without protocol.
QList<AmostraBoletim> amostrasSemProtocolo(const QSqlDatabase &db, int numinca, int distrito,
                                           const FiltroProtocolo &filtro);
// The samples of one bulletin.
QList<AmostraBoletim> amostrasDoBoletim(const QSqlDatabase &db, int numinca, int distrito, int numboletim);

// The outcome of a generation.
struct Geracao {
    enum Resultado { Gerado, CotaInsuficiente, NadaAProtocolar } resultado = NadaAProtocolar;
    int numproto = 0;
    int boletins = 0; // bulletins written into the protocol
};

// Generates protocol of the survey for the district, charged to the month:
// in one transaction the quota is checked again (Q - U - N not below 0, N
// the samples of the package's bulletins that still have no protocol), the
// protocol row gets the next free number of the survey and the bulletins
// still without protocol get it. Throws db::DbError on a database failure,
// with nothing written.
Geracao gerarProtocolo(const QSqlDatabase &db, int numinca, int distrito, int cdauxsan, const MesCota &mes,
                       const QList<int> &boletins);
// Tests: runs between the protocol row and the bulletins' update.
inline std::function<void()> gDepoisDoProtocolo;

// Deletes protocol N of the survey in one transaction: its samples back to
// situation "A", its bulletins without protocol, its row gone; refused, with
// nothing changed, when any of its bulletins has a laboratory code.
enum class Exclusao { Excluido, CodigoLaboratorio };
Exclusao excluirProtocolo(const QSqlDatabase &db, int numinca, int numproto);

// Bulletins of the survey in protocol N.
int boletinsDoProtocolo(const QSqlDatabase &db, int numinca, int numproto);

} // namespace murva::canine

#pragma once
// The quota ledger: initial distributions of a month from the central
// management unit to the laboratory, transfers between units, and the
// movement lines of a unit. Each movement is two rows written together.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>

namespace murva::canine {

// Units of the ledger: 10 the laboratory, 11 the central management unit.
constexpr int kUnidadeLaboratorio = 10;
constexpr int kUnidadeGestao = 11;

// The unit items of the lists, one per district row: "1000 - D. S. QUINELO",
// "10 - DEDER", "0000 - NAVU CENTRAL / CCZ".
QStringList itensUnidades(const QSqlDatabase &db);
// The ledger unit of an item: its text before the first blank ("0000" = 0).
int unidadeDoItem(const QString &item);
// Unit names of the movement lines, by unit ("QUINELO", "DEDER", ...).
QMap<int, QString> nomesUnidades(const QSqlDatabase &db);

struct Movimento {
    bool gravado = false;
    int saldo = 0;      // the giving unit's balance, read inside the movement
    int transacao = 0;
};

// Unit 11 gives the month's quantity to unit 10 ("DEBITO" when below 1);
// refused when it would take unit 10 below zero. Throws db::DbError.
Movimento distribuirCota(const QSqlDatabase &db, int numinca, int mes, int quantidade, int usuario);
// `doador` gives `quantidade` to `beneficiado`; refused when the giving
// unit's balance is short, checked against any concurrent movement.
Movimento transferirCota(const QSqlDatabase &db, int numinca, int mes, int doador, int beneficiado, int quantidade,
                         int usuario);

// The movement lines of a unit for a month: after a save (`resumo` false)
// "dd/mm/yyyy hh:mm:ss CREDITO DE 40 COTAS  ORIUNDO DO  name", in the
// summary "name recebe 40 cotas de  name dia ...". `total` gets the sum.
QStringList linhasMovimento(const QSqlDatabase &db, int unidade, int mes, int numinca, bool resumo, int *total);

} // namespace murva::canine

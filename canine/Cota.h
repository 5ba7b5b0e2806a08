#pragma once
// The quota ledger: initial distributions of a month from the central
// management unit to the laboratory, transfers between units, and the
// movement lines of a unit. Each movement is two rows written together.
// Also the older monthly quota columns of a survey (qe701047), one row per
// month with a quota per unit, and their reallocation between units.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <array>
#include <optional>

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

// The ten quota columns: the nine districts and the central unit.
inline const std::array<const char *, 10> kColunasCota = {"cota1000", "cota2000", "cota3000", "cota4000", "cota5000",
                                                          "cota6000", "cota7000", "cota8000", "cota9000", "cotaCCZ"};
// The column of a unit item ("7000 - ..." gives cota7000, "0..." cotaCCZ).
QString colunaDoItem(const QString &item);

class CotasColunas {
public:
    CotasColunas(const QSqlDatabase &db, int numinca);

    // The survey's reference year (0 when missing).
    int anoReferencia() const;
    // Saves a new month: refused ("Já existe cota neste mês.") when the
    // survey has that month in its reference year. Empty when saved, with
    // the new row's code in `codigo`.
    QString incluir(int mes, const std::array<int, 10> &cotas, const QString &usuario, int *codigo = nullptr) const;
    // Saves a changed month, found by its code, month and year in the
    // row's own survey; it keeps its key. Throws db::DbError.
    void alterar(int codigo, const QString &mesLido, int anoLido, int numincaLido, int mes,
                 const std::array<int, 10> &cotas, const QString &usuario) const;
    // Deletes a month by its code in a survey. Throws db::DbError.
    static void excluir(const QSqlDatabase &db, int codigo, int numinca);
    // Moves quota between two units of a month in one transaction; empty
    // when done, else the message (nothing written).
    QString remanejar(int mes, const QString &origem, const QString &destino, const QString &quantidade) const;
    // The ten quotas of the survey's row of a month in the reference year.
    std::optional<std::array<int, 10>> cotasDoMes(int mes) const;
    // The transfer on quotas in memory: empty and the quotas moved, or the
    // refusal (the origin would fall below zero) and nothing moved.
    static QString simular(std::array<int, 10> &cotas, const QString &origem, const QString &destino, int quantidade);

private:
    QSqlDatabase m_db;
    int m_numinca;
};

} // namespace murva::canine

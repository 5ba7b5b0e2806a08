/*
 * Checks laboratory codes, takes sample codes and list items apart, and finds new keys for the
 * laboratory tables. The functions are static and keep no state beyond two constant lists. The
 * parsers trim their input and report failure through the return value: a CodeCheck, -1 or an
 * empty string. Month codes are left to the shell, and both key functions turn a Table into its
 * SQL names through scopeOf before calling the database layer.
 */
#include "laboratory/LabRules.h"

#include "platform/db/Keys.h"
#include "shell/FixedCodes.h"

namespace murva::laboratory {

const QStringList &LabRules::monthCodes() { return shell::labMonthCodes(); }

QString LabRules::monthCode(int month) { return shell::labMonthCode(month); }

int LabRules::monthOfCode(const QString &code) { return shell::monthOfLabCode(code); }

namespace {
// Empty text and numbers beyond 64 bits fail as well as letters.
bool isInteger(const QString &s)
{
    bool ok = false;
    s.toLongLong(&ok);
    return ok;
}
} // namespace

// Takes the code apart by position: "5AB12" gives the digit 5, the month code AB and the number
// 12.
LabRules::CodeCheck LabRules::checkCode(const QString &typed)
{
    const QString code = typed.trimmed();
    // isDigit also accepts digits of other scripts; the comparison with '9' narrows it to 0 to 9.
    if (code.isEmpty() || !code.at(0).isDigit() || code.at(0).unicode() > '9')
        return CodeCheck::Invalid;
    // This comes before the month test, so a short code such as "5AB" is reported as Invalid and
    // not as a wrong month.
    if (code.size() < 4)
        return CodeCheck::Invalid;
    // The comparison is case-sensitive, so the month code must be typed exactly as listed.
    if (!monthCodes().contains(code.mid(1, 2)))
        return CodeCheck::InvalidMonth;
    if (!isInteger(code.mid(3)))
        return CodeCheck::Invalid;
    return CodeCheck::Valid;
}

QString LabRules::codeMessage(CodeCheck check)
{
    switch (check) {
    case CodeCheck::Valid: return {};
    case CodeCheck::Invalid: return QStringLiteral("Código do laboratório inválido.");
    case CodeCheck::InvalidMonth: return QStringLiteral("Código do laboratório inválido. Verifique o mês corretamete.");
    }
    return {};
}

int LabRules::sampleDistrict(const QString &sampleCode)
{
    const QString c = sampleCode.trimmed();
    if (c.isEmpty() || !c.at(0).isDigit() || c.at(0).unicode() > '9')
        return -1;
    // The character's distance from '0' gives the digit, so a code starting with 5 yields 5000.
    return (c.at(0).unicode() - '0') * 1000;
}

int LabRules::sampleBulletin(const QString &sampleCode)
{
    bool ok = false;
    // "5A123" leaves "123" and gives 123. A code of two characters or fewer leaves empty text,
    // which fails the conversion and gives -1.
    const int n = sampleCode.trimmed().mid(2).toInt(&ok);
    return ok ? n : -1;
}

const QStringList &LabRules::districtItems()
{
    static const QStringList items = {
        QStringLiteral("0000 - NAVU CENTRAL / CCZ"), QStringLiteral("1000 - D. S. QUINELO"),
        QStringLiteral("2000 - D. S. VALDOREL"),     QStringLiteral("3000 - D. S. LESTE"),
        QStringLiteral("4000 - D. S. NORDESTE"),     QStringLiteral("5000 - D. S. NOROESTE"),
        QStringLiteral("6000 - D. S. NORTE"),        QStringLiteral("7000 - D. S. OESTE"),
        QStringLiteral("8000 - D. S. LIRANDEL"),     QStringLiteral("9000 - D. S. CAMPO DURIEL"),
    };
    return items;
}

int LabRules::keyOfItem(const QString &item)
{
    bool ok = false;
    // "3000 - D. S. LESTE" gives "3000" and so 3000. "0000" gives 0, a valid key, so callers must
    // test for -1 and not for zero.
    const int key = item.trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok ? key : -1;
}

int LabRules::districtOfItem(const QString &item) { return keyOfItem(item); }

QString LabRules::itemOfDistrict(int district)
{
    for (const QString &item : districtItems())
        if (districtOfItem(item) == district)
            return item;
    return {};
}

const QStringList &LabRules::monthItems()
{
    static const QStringList items = shell::numberedMonthNames(2);
    return items;
}

namespace {
// The scope is an SQL condition with named placeholders; an empty one means that keys are counted
// over the whole table.
struct KeyScope {
    const char *table;
    const char *column;
    const char *scope;
};

KeyScope scopeOf(LabRules::Table t)
{
    using T = LabRules::Table;
    switch (t) {
    case T::Exame: return {"exame", "Id_exame", ""};
    case T::TipoResultado: return {"Tipo_Resultado", "Id_Tipo_resultado", ""};
    case T::MetodoExame: return {"tipo_metodo_exame", "id_tipo_metodo_exame", ""};
    case T::TipoAmostra: return {"tipo_amostra", "id_tipo_amostra", ""};
    case T::DigitaResultDistrito: return {"digita_result_distrito", "id_digita_result_distrito", ""};
    case T::ResultadoExame: return {"resultado_exame", "id_resultado_exame", ""};
    case T::LoteExame: return {"lote_exame", "Id_lote_exame", ""};
    case T::InformacaoPosResultado: return {"InformacaoPosResultado", "Id_informacaoPosResultado", ""};
    case T::TipoHistorico: return {"TipoHistorico", "CodTipoHistorico", ""};
    case T::LabParticular: return {"LabParticular", "CodLab", ""};
    case T::ExameParticular: return {"ExameParticular", "CodExPar", "numinca = :numinca"};
    // This case and the next number the same column of the same table within different scopes, so
    // the two can yield different next keys for one sample.
    case T::HistoricoAmostra: return {"qe701043", "CodHistorico", "codamostra = :codamostra"};
    case T::HistoricoBoletim:
        return {"qe701043", "CodHistorico",
                "codamostra = :codamostra AND numinca = :numinca AND numdistrito = :numdistrito AND numboletim = :numboletim"};
    }
    return {"", "", ""};
}
} // namespace

// The scope map must hold a value for each placeholder in the table's condition, such as numinca
// for ExameParticular.
qint64 LabRules::nextKey(const QSqlDatabase &db, Table table, const QVariantMap &scope)
{
    const KeyScope k = scopeOf(table);
    return db::nextKey(db, QString::fromLatin1(k.table), QString::fromLatin1(k.column), QString::fromLatin1(k.scope),
                       scope);
}

qint64 LabRules::insertWithKey(const QSqlDatabase &db, Table table, const std::function<void(qint64)> &insert,
                               const QVariantMap &scope)
{
    // The key is passed as a function, not as a number, so that every new attempt can work it out
    // afresh before calling insert.
    return db::insertWithNewKey(db, [&] { return nextKey(db, table, scope); }, insert);
}

} // namespace murva::laboratory

#pragma once
// The laboratory's fixed rules, shared by its screens and by the statistics:
// the laboratory code and its month codes, the sample code, the fixed
// district and month lists, and the key of each laboratory table.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace murva::laboratory {

class LabRules {
public:
    // ---- laboratory code: district digit, month code, a number ("5AB12")

    // "JA" to "DZ", January to December (the table mes_codLab holds them too).
    static const QStringList &monthCodes();
    // 1..12 to its code; empty outside.
    static QString monthCode(int month);
    // The month of a code ("AB" 4); 0 when it is none.
    static int monthOfCode(const QString &code);

    enum class CodeCheck { Valid, Invalid, InvalidMonth };
    // The format of a typed code (trimmed): at least 4 characters, a digit,
    // a month code, then an integer. Empty text is invalid.
    static CodeCheck checkCode(const QString &typed);
    // The message a failed check shows (empty for a valid code).
    static QString codeMessage(CodeCheck check);
    static constexpr int kCodeLength = 7; // qe701045.codlab

    // ---- sample code: district digit, a letter, the bulletin number

    // The district of a sample code: its first digit followed by "000" (0 for
    // the central level); -1 when the first character is not a digit.
    static int sampleDistrict(const QString &sampleCode);
    // The bulletin number: the code from its third character on; -1 when that
    // is not a number.
    static int sampleBulletin(const QString &sampleCode);

    // ---- fixed lists

    // "0000 - NAVU CENTRAL / CCZ", "1000 - D. S. QUINELO", ... "9000 - D. S. CAMPO DURIEL".
    static const QStringList &districtItems();
    // The district of an item: the text before the first blank ("0000" is 0);
    // -1 when that is not a number.
    static int districtOfItem(const QString &item);
    // The item of a district code (0, 1000..9000); empty when none.
    static QString itemOfDistrict(int district);
    // "01 - Janeiro" to "12 - Dezembro".
    static const QStringList &monthItems();
    // The key of a "key - name" item: the text before its first blank; -1 when not a number.
    static int keyOfItem(const QString &item);

    // ---- keys: the largest in the table's scope plus one, retried when
    // another user took it first (run inside the caller's transaction).
    enum class Table {
        Exame,                  // over the whole table
        TipoResultado,
        MetodoExame,
        TipoAmostra,
        DigitaResultDistrito,
        ResultadoExame,
        LoteExame,
        InformacaoPosResultado,
        TipoHistorico,
        LabParticular,
        ExameParticular,        // within the survey (:numinca)
        HistoricoAmostra,       // within the sample code (:codamostra), every survey
        HistoricoBoletim,       // within the sample of one bulletin (:codamostra, :numinca, :numdistrito, :numboletim)
    };
    static qint64 nextKey(const QSqlDatabase &db, Table table, const QVariantMap &scope = {});
    static qint64 insertWithKey(const QSqlDatabase &db, Table table, const std::function<void(qint64)> &insert,
                                const QVariantMap &scope = {});
};

} // namespace murva::laboratory

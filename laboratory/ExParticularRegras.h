#pragma once
// The rules of the private exams: the result that the ELISA and RIFI
// readings give, the block and postal-code forms, the district of the
// pending list, and the save of an exam in one transaction. Plain functions
// that a test calls without a window.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class QLineEdit;

namespace murva::shell {
class CachedDataset;
}

namespace murva::laboratory {

// What a group of three radio buttons ("Reagente", "Indeterminado", "Não
// Reagente") shows.
enum class Leitura { Nenhuma, Reagente, Indeterminado, NaoReagente };

struct DerivacaoParticular {
    QString elisa;          // "RE", "IN", "NR" or "TR"; empty when nothing was read
    QString rifi;
    QString resultado;      // the result the two readings give
    bool derivado = false;  // false: no result follows and the typed one stands
};

class ExParticularRegras {
public:
    // The readings and the result of an exam. Exam types "04" to "07" have
    // no derivation (empty readings, the typed result stands); otherwise the
    // buttons are read only while the exam is being included or changed.
    static DerivacaoParticular derivar(const QString &tipoExame, bool editando, Leitura elisa, Leitura rifi);
    // The result of two readings by the fixed table; empty for an unknown code.
    static QString resultado(const QString &elisa, const QString &rifi);
    static bool semDerivacao(const QString &tipoExame);
    static QString codigo(Leitura leitura);
    // The buttons that a stored reading selects ("TR" and empty: none).
    static Leitura leitura(const QString &codigo);

    // A block of 3 characters gets "00" in front, one of 4 a "0"; other
    // lengths stay as typed.
    static QString formataQuarteirao(const QString &typed);
    // The digits of a typed CNPJ or postal code ("12.345.678/0001-95").
    static QString soDigitos(const QString &typed);
    // A CNPJ or postal-code field: digits with their punctuation (".", "/",
    // "-", blanks) as the user types them, but no more digits than the
    // column keeps (14 for a CNPJ, 8 for a postal code).
    static void aceitaDigitos(QLineEdit *campo, int digitos);
    // The district (`nridedis`) the pending list keeps for a district
    // caption: "0000" 0, "1000" 1 ... "9000" 9; none for any other caption.
    static std::optional<int> distritoPendencias(const QString &dsidedis);
    // The pending list's statement (exams of the survey without euthanasia
    // date, of the caption's district), with its values.
    static QString pendenciasSql(const QString &dsidedis, int numinca, QVariantMap *binds);

    static const QStringList &materiais();
    static const QStringList &tiposExame();
    static const QStringList &entidades();

    // Whether the block table holds the block, as it will be stored, in the
    // coverage area.
    static bool quarteiraoNaArea(const QSqlDatabase &db, const QString &quarteirao, const QVariant &nrideaab);

    // Writes the exam pending in the dataset in one transaction: the
    // survey, the readings (and the result when derived), the user and the
    // server's time of an insert or a change, and for a new exam the
    // survey's largest code + 1. Throws DbError with the dataset still
    // pending (a new exam without code); commitPending() is the caller's.
    // Deletes an exam of the survey. Throws DbError.
    static void excluir(const QSqlDatabase &db, const QVariant &codExPar, int numinca);
    static void gravar(shell::CachedDataset &exame, const QSqlDatabase &db, const DerivacaoParticular &derivacao,
                       int numinca, int usuario);
};

} // namespace murva::laboratory

#pragma once
// The laboratory's results of a sample: the samples still waiting for one,
// what a sample holds (its two exams, marks and boxes), the final result of
// two exams, and the save of "&Gravar" of the result entry.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace murva::laboratory {

// A sample waiting for its result, as the pending tree lists it.
struct AmostraPendente {
    int distrito = 0;
    QString descricaoDistrito;
    QString codlab;
    int boletim = 0;
    QString codamostra;
    QString nomecao;
};

// The final result of two exams from the decision table.
class ResultadoFinal {
public:
    // resultado_final for the methods and result codes; nothing when the
    // table has no row for the pair.
    static std::optional<QString> consultar(const QSqlDatabase &db, const QVariant &metodo1, const QString &resultado1,
                                            const QVariant &metodo2, const QString &resultado2);
    // The line shown after a save: "R1 + R2 : F", or "R1 + R2 : Resultado não previsto.".
    static QString linha(const QString &resultado1, const QString &resultado2, const std::optional<QString> &final);
};

// One exam row of the screen. A row is new (no Id_exame yet), or existing;
// it is written when new (with what its lists show, typed or not) or when
// loaded or edited since the last save.
struct ExameTela {
    QVariant idExame;      // null: a new row
    bool editado = false;  // an existing row put in edit mode
    QVariant material;     // Id_tipo_amostra
    QVariant metodo;       // Id_tipo_metodo_exame, null when the control shows nothing
    QVariant resultado;    // Id_Tipo_resultado
    QString resultadoNome; // its code (Tipo_Resultado.nome)
    QVariant lote;         // Id_lote_exame
    QVariant diluicao;
    QVariant dataDigitacao;
    bool novo() const { return idExame.isNull(); }
};

// What the screen shows of a sample.
struct AmostraTela {
    QString codlab;
    QString protocolo;
    QString boletim;
    QString codamostra;
    QString catboletim;
    QVariant tipomat;
    bool devolvida = false;
    bool semAmostra = false;
    QVariant voren;        // Id_Tipo_resultado of the reference laboratory
    QList<int> qualidade;  // ticked quality types
    ExameTela exame1;
    ExameTela exame2;
    QString resultamostra;
    bool vorenVisivel() const { return catboletim.trimmed() == QLatin1String("CP"); }
};

struct Gravacao {
    QString mensagem;      // a refused check: the message, nothing written
    QString linhaFinal;    // the final-result line
    bool examesGravados = false;
    QVariant data1, data2; // typing dates recorded for the exams written
};

class Resultados {
public:
    Resultados(QSqlDatabase db, int numinca) : m_db(std::move(db)), m_numinca(numinca) {}

    // Samples of the survey whose bulletin has a protocol and a laboratory
    // code and which are not confirmed, by district, code, bulletin and sample.
    QList<AmostraPendente> pendentes() const;
    // The first pending sample matching one search field ("codlab",
    // "numproto", "numboletim" or "codamostra"): its code, protocol,
    // bulletin and sample; empty when none.
    QStringList buscar(const QString &campo, const QString &texto) const;

    // Loads a sample with its exams (lower Id_exame first) and the marks of
    // its last exam. Existing exams come in edit mode. Nothing when the
    // sample does not exist in the survey.
    std::optional<AmostraTela> carregar(const QString &codamostra) const;

    // "&Gravar": checks, then one transaction that reads the sample by its
    // code (a code of no sample is refused) and checks the codes chosen against
    // their tables: exams written, stamp, marks,
    // final result and the reference result. Written rows are no longer in
    // edit mode afterwards and new ones get their Id_exame. Throws db::DbError
    // on a failure, after the rollback; the sample is left as it was.
    Gravacao gravar(AmostraTela &amostra, const QString &usuario) const;

    // The line of a loaded sample: "S:  R1 + R2 = F", "S : Sem Resultado final.", or empty.
    static QString linhaCarregada(const AmostraTela &amostra, bool ambosComCodigo);

private:
    // The message of the first material, method, result or quality mark of
    // the rows to write that its table does not hold; empty when all exist.
    QString codigoInvalido(const AmostraTela &amostra) const;

    QSqlDatabase m_db;
    int m_numinca;
};

} // namespace murva::laboratory

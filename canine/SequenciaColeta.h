#pragma once
// The older sample entry ("030 - Sequências de Coleta"): one row of qe701042
// per dog of a daily bulletin. Rules and statements without a window; the
// screen TfrmSequencias stands on them.
#include "canine/BoletimDiario.h"

#include <QChar>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace murva::canine {

// The letters of a bulletin's dogs: "A" to "N", fourteen per bulletin.
inline constexpr char kUltimaLetra = 'N';
inline const QString kAmostrasCompletas = QStringLiteral("Amostras para o boletim completas");

// A sector of one digit gets a leading "0".
QString formataSetor(const QString &setor);
// A sample code: district digit, letter, bulletin number.
QString codigoAmostra(const QString &codDistrito, QChar letra, const QString &numboletim);
// Whether a code conforms: letter "A" to "N", the district's digit first,
// then the bulletin number.
bool codigoConforme(const QString &codigo, const QString &codDistrito, const QString &numboletim);
// The lock of a confirmed result: only "SUP" may still change the sample.
bool bloqueioConfirmado(const QString &confamostra, const QString &nivel);

// The sample as the screen holds it (texts as typed).
struct DadosAmostra {
    QString codamostra;
    QString numboletim;
    QString setor, quadra;
    QString proprietario;
    QString codlograd, seqlograd, tipolograd, desclograd;
    QString numero, complemento;
    QString nomecao;
    int motivo = 0; // 0 none, 1..6
    QString outroMotivo;
    QString codigoAnterior;
    QVariant inqueritoAnterior;
    QString sexo; // "M", "F" or empty
    QString cczDistrito;  // first four characters of the district item
    QString cczCategoria; // the category item
};

// The validation run before insert, change and delete.
Falha validarAmostra(const DadosAmostra &d, bool central, const QString &situacao, const QString &categoria,
                     const QString &codDistrito, const QString &descricaoInquerito);

class SequenciaColeta {
public:
    // One survey for every statement of the screen.
    SequenciaColeta(const QSqlDatabase &db, int numinca, int distrito);

    // The letter proposed for the next dog; none when the bulletin is full.
    std::optional<QChar> proximaLetra(int numboletim) const;
    // The stored sample of the survey, columns in lower case.
    std::optional<QVariantMap> ler(const QString &codamostra) const;
    // The bulletin of a sample (codlab, catboletim); none when the sample is
    // not stored.
    std::optional<QVariantMap> boletimDaAmostra(const QString &codamostra) const;

    // The block checks on the block register: empty when the block is
    // active in the area and sector, else the first message that applies.
    QString conferirQuadra(int area, const QString &setor, const QString &quadra) const;
    // The sector check: empty when the area has it, else the message.
    QString conferirSetor(int area, const QString &setor) const;

    // Insert, change (coordinates when street code and house number are
    // given, from the address database `padrao`), delete with its exams in
    // one transaction. Throw db::DbError.
    void inserir(const DadosAmostra &d, int digitador, const QSqlDatabase &padrao) const;
    void alterar(const DadosAmostra &d, int digitador, const QSqlDatabase &padrao) const;
    void excluir(const QString &codamostra, int numboletim) const;

    // The previous sample of a dog, by code and survey.
    std::optional<QVariantMap> amostraAnterior(const QString &codigo, const QVariant &numinca) const;

private:
    QVariantMap valores(const DadosAmostra &d, int digitador, const QSqlDatabase &padrao) const;
    QSqlDatabase m_db;
    int m_numinca;
    int m_distrito;
};

// The result group of the sample entry: methods, batches and results that
// the laboratory registered for a district.
struct ItemLista {
    int id = 0;
    QString nome;
    QString texto() const { return QString::number(id) + QStringLiteral(" - ") + nome; }
};
class GrupoResultado {
public:
    explicit GrupoResultado(const QSqlDatabase &db) : m_db(db) {}
    // Whether the district types laboratory results.
    bool digitaResultado(int distrito) const;
    QList<ItemLista> metodos(const QString &tipoAmostra, int distrito) const;
    // The method's id of an item: the text up to its first blank.
    static std::optional<int> idMetodo(const QString &item);
    QStringList lotes(int metodo, int distrito) const;
    QList<ItemLista> resultados(int metodo) const;
    bool loteExiste(const QString &lote, int distrito, const QString &nomeMetodo) const;

    static QString mensagemSemLote();

private:
    QSqlDatabase m_db;
};

} // namespace murva::canine

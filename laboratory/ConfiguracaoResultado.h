#pragma once
// The laboratory's result vocabulary and the rules built on it:
// - result types, and exam methods with the results each may give;
// - biological materials and the methods a district may use per material;
// - the final-result decision table;
// - the districts that type their own results;
// - the technical responsible.
// Checks return the refusal's message (empty: go on). Database failures
// throw DbError; every write of one action is one transaction.
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace murva::laboratory {

struct Combinacao {
    QString resultado1;
    QString resultado2;
    QString resultadoFinal;
};

struct ResultadoDoMetodo {
    int id = 0;
    QString nome;
};

class ConfiguracaoResultado {
public:
    ConfiguracaoResultado(QSqlDatabase db, int usuario) : m_db(std::move(db)), m_usuario(usuario) {}

    // ---- result types
    QString checarTipo(const QString &nome, const QString &descricao, int ignorarId = -1) const;
    int inserirTipo(const QString &nome, const QString &descricao) const;
    void alterarTipo(int id, const QString &nome, const QString &descricao) const;
    // Whether a decision row (first or second result) or a sample uses the code.
    bool tipoEmUso(const QString &nome) const;
    void excluirTipo(int id) const;

    // ---- methods
    QString checarMetodo(const QString &nome, const QString &descricao, const QList<int> &resultados,
                         bool novo) const;
    int inserirMetodo(const QString &nome, const QString &descricao, const QList<int> &resultados) const;
    void alterarMetodo(int id, const QString &nome, const QString &descricao, const QList<int> &resultados) const;
    // The refusal of a method's deletion, or empty.
    QString bloqueioExclusaoMetodo(int id) const;
    void excluirMetodo(int id) const;
    QList<ResultadoDoMetodo> resultadosDoMetodo(int id) const;

    // ---- materials
    QString checarMaterial(const QString &nome, const QString &descricao) const;
    int inserirMaterial(const QString &nome, const QString &descricao) const;
    void alterarMaterial(int id, const QString &nome, const QString &descricao) const;
    bool materialEmUso(int id) const;
    void excluirMaterial(int id) const;

    // ---- decision table
    // Every pair of the two methods' results (first method outer), with the
    // final value held for it.
    QList<Combinacao> carregar(int metodo1, int metodo2) const;
    // The first fault of the rows, or empty.
    QString checarCombinacoes(const QList<Combinacao> &rows) const;
    // Replaces the pair's decision rows by these.
    void gravarCombinacoes(int metodo1, int metodo2, const QList<Combinacao> &rows) const;
    // "PO - Positivo", ... and "NA - Não se aplica".
    QStringList opcoesResultadoFinal() const;

    // ---- district configuration
    bool digitaNoDistrito(int distrito) const;
    QSet<int> metodosDoMaterial(int distrito, int material) const;
    void gravarConfiguracao(int distrito, int material, bool digita, const QList<int> &metodos) const;

    // ---- technical responsible
    struct Responsavel {
        QString codigo, nome, conselho, registro;
    };
    Responsavel responsavelAtual() const;
    void salvarResponsavel(int cdauxsan) const;

private:
    QSqlDatabase m_db;
    int m_usuario;
};

} // namespace murva::laboratory

#pragma once
// The release of final results ("042"): the coded protocols of a district,
// their bulletins and samples, the rows of the sample list, the save that
// confirms the checked samples and the scratch workbook of a search.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace murva::files {
class Workbook;
}

namespace murva::db {
class Query;
}

namespace murva::laboratory {

// The first nine columns of a protocol's sample row as workbook cells, texts trimmed.
QVariantList celulasAmostra(const db::Query &q);

struct ProtocoloLiberacao {
    QVariant numproto;
    QString codlab;
    int numinca = 0;
};

// One line of the sample list.
struct LinhaLiberacao {
    QString codamostra;
    QString codlab;
    QString nomecao;
    QString metodo1, resultado1, metodo2, resultado2;
    QString resultadoFinal;
    QString confirmacao;
    QString responsavel;
    QVariant dataConfirmacao;
    QVariant dataResultado;
    QString protocolo;
    QString devolvida;  // "Devolvida" / "Aceita"
    QString semAmostra; // "Sem amostra." / "Com amostra."
    bool marcada = false;
    QStringList colunas() const;
};

class Liberacao {
public:
    Liberacao(QSqlDatabase db, int numinca) : m_db(std::move(db)), m_numinca(numinca) {}

    // The protocols of the district by the first two characters of the option
    // ("01" by code, "02" by protocol, "03" all coded protocols, empty option
    // and number all coded bulletins); any other combination none.
    QList<ProtocoloLiberacao> protocolos(int distrito, const QString &opcao, const QString &numero) const;
    // Bulletins of the survey carrying the protocol and a laboratory code.
    QList<int> boletins(const QVariant &numproto) const;
    // Sample codes and dog names of a bulletin of the district.
    QList<QPair<QString, QString>> amostras(int distrito, int boletim) const;

    enum class No { Protocolo, Boletim, Amostra };
    // The rows a tree node lists: every district for a protocol, the chosen
    // district for a bulletin or a sample.
    QList<LinhaLiberacao> linhas(No no, const QString &chave, int distrito) const;

    // Refused when a checked sample has no final result: the message, nothing written.
    static QString verificar(const QList<LinhaLiberacao> &linhas);
    // Confirms the checked rows and clears the unchecked ones, all in one
    // transaction. Throws db::DbError after the rollback.
    void gravar(const QList<LinhaLiberacao> &linhas, int usuario) const;

    // The search's samples in a workbook: the date and time in row 2,
    // column 7, one row per sample from row 3, rows written in order
    // (files::CellOrder::RowsInOrder).
    void planilha(const QList<ProtocoloLiberacao> &protocolos, int distrito, files::Workbook &book,
                  const QDateTime &agora) const;
    // The workbook's one statement, for the protocols' distinct numbers in
    // the search's order, with its values.
    QString sqlPlanilha(const QList<qlonglong> &protocolos, int distrito, QVariantMap &values) const;

private:
    QSqlDatabase m_db;
    int m_numinca;
};

} // namespace murva::laboratory

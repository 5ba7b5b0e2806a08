#pragma once
// The bulletin items as the grids show them: the stored columns with their
// titles and the calculated unit, motive, typist and situation columns.
#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

namespace murva::shell {
class CachedDataset;
}

namespace murva::spraying {

// "0 - Interna", "1 - Casa Recusada", ... ("---" for an empty or other value).
QString textoUnidade(const QVariant &uniborr);
QString textoMotivo(const QVariant &motirec);
QString textoSituacao(const QVariant &situacao);

class ItensGrade : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString nome;   // stored or calculated column
        QString titulo;
        QString origem; // the stored column a title click sorts by
    };
    // columns: the names of the columns shown, in order.
    ItensGrade(shell::CachedDataset *itens, QSqlDatabase db, const QStringList &colunas, QObject *parent = nullptr);

    static const QList<Coluna> &todas();
    QString origem(int secao) const;
    // Whether a unit being edited shows from the editor's list.
    std::function<QVariant()> unidadeEmEdicao;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant valor(int row, const QString &coluna) const;
    QString digitador(const QVariant &numdigi, const QVariant &nridedis) const;

    shell::CachedDataset *m_itens;
    QSqlDatabase m_db;
    QList<Coluna> m_colunas;
    mutable QHash<QString, QString> m_nomes;
};

} // namespace murva::spraying

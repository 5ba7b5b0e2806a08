/*
 * Presents the items of a spraying bulletin as a read-only table for display, on top of a cached
 * dataset that holds the real rows. Each grid column has a name, a title and a source column;
 * data() turns coded values into texts, looks up typist names and formats the rest. The rows and
 * their order are those of the dataset, so a row number means the same in both. Signals of the
 * dataset reset the whole model, which also empties the cache of names.
 */
#include "spraying/ItensGrade.h"
#include "platform/ui/Application.h"

#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "shell/Register.h"
#include "shell/TextHelpers.h"

namespace murva::spraying {

namespace {
using shell::S;
using shell::vazio;
} // namespace

// The code is the position in the list: 2 gives "2 - Interna e externa", while an empty value or
// one outside the list, such as 5, gives "---".
QString textoUnidade(const QVariant &u)
{
    if (vazio(u))
        return S("---");
    static const QStringList t{S("0 - Interna"), S("1 - Externa"), S("2 - Interna e externa")};
    return t.value(u.toInt(), S("---"));
}

// Compared as trimmed text, so a number 1 and the text " 1" give the same result; null becomes an
// empty text and shows "---".
QString textoMotivo(const QVariant &m)
{
    const QString v = m.toString().trimmed();
    return v == QLatin1String("0") ? S("0 - Casa Fechada") : v == QLatin1String("1") ? S("1 - Casa Recusada") : S("---");
}

QString textoSituacao(const QVariant &s)
{
    const QString v = s.toString().trimmed();
    return v == QLatin1String("0") ? S("0 - Casa trabalhada") : v == QLatin1String("1") ? S("1 - Não trabalhada") : S("---");
}

// Several names can share one source column, as "numbole" and "Boletim" do, so that two windows
// can title the same data differently. Names starting with "Cal" are handled one by one in data(),
// and a new one needs its own branch there.
const QList<ItensGrade::Coluna> &ItensGrade::todas()
{
    static const QList<Coluna> c{
        {S("seqbole"), S("Código:"), S("seqbole")},
        {S("numbole"), S("Boletim."), S("numbole")},
        {S("numquat"), S("Quadra."), S("numquat")},
        {S("nomprop"), S("Proprietário."), S("nomprop")},
        {S("codlogr"), S("Cód. Lograd."), S("codlogr")},
        {S("tiplogr"), S("Tipo."), S("tiplogr")},
        {S("deslogr"), S("Logradouro"), S("deslogr")},
        {S("numende"), S("Nº:"), S("numende")},
        {S("numapto"), S("Complemento"), S("numapto")},
        {S("quacarg"), S("Qt.Carga"), S("quacarg")},
        {S("proutil"), S("Produto Utilizado"), S("proutil")},
        {S("CalUniborr"), S("Unidade Borrifada"), S("uniborr")},
        {S("CalMotirec"), S("Motivo"), S("motirec")},
        {S("CalDigitador"), S("Digitador"), S("numdigi")},
        {S("datdigi"), S("Dt. Digitação"), S("datdigi")},
        {S("CodCadastravel"), S("Cód. "), S("CodCadastravel")},
        {S("CalsituacaoBoletim"), S("Situação Imovel"), S("SituacaoBoletim")},
        {S("codamp"), S("Cód. Amostra Anterior."), S("codamp")},
        {S("CodampInq"), S("Cód. Inquérito anterior."), S("CodampInq")},
        {S("obsborr"), S("Observação"), S("obsborr")},
        // The search window's titles.
        {S("Boletim"), S("Boletim"), S("numbole")},
        {S("Amostra"), S("Amostra"), S("seqbole")},
        {S("Tipo"), S("Tipo"), S("tiplogr")},
        {S("Logradouro"), S("Logradouro"), S("deslogr")},
        {S("Nº"), S("Nº"), S("numende")},
        {S("Complemento"), S("Complemento"), S("numapto")},
    };
    return c;
}

// The columns appear in the caller's order. A name that todas() does not know is skipped, so the
// grid may have fewer columns than were asked for. The dataset is read through its pointer at
// every access and must outlive this model.
ItensGrade::ItensGrade(shell::CachedDataset *itens, QSqlDatabase db, const QStringList &colunas, QObject *parent)
    : QAbstractTableModel(parent), m_itens(itens), m_db(std::move(db))
{
    for (const QString &n : colunas)
        for (const Coluna &c : todas())
            if (c.nome == n) {
                m_colunas << c;
                break;
            }
    // A full reset is used even for a change in one cell, since several shown values are computed
    // from other columns. Views lose their selection when it happens.
    const auto reset = [this] {
        beginResetModel();
        m_nomes.clear();
        endResetModel();
    };
    connect(itens, &QAbstractItemModel::modelReset, this, reset);
    connect(itens, &QAbstractItemModel::rowsInserted, this, reset);
    connect(itens, &QAbstractItemModel::rowsRemoved, this, reset);
    connect(itens, &QAbstractItemModel::dataChanged, this, reset);
    connect(itens, &shell::CachedDataset::stateChanged, this, reset);
}

// A section outside the columns gives an empty name.
QString ItensGrade::origem(int secao) const
{
    return m_colunas.value(secao).origem;
}

int ItensGrade::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent must give 0.
    return parent.isValid() ? 0 : m_itens->rowCount();
}

int ItensGrade::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QVariant ItensGrade::valor(int row, const QString &coluna) const
{
    // The row being changed shows its buffer; a new item is no row yet, so
    // the row it was started from keeps its own values.
    if (row == m_itens->currentRow() && m_itens->state() == shell::CachedDataset::Edit)
        return m_itens->value(coluna);
    return m_itens->rowValue(row, coluna);
}

// The name depends on the code and the district together, so both make the key. The slash keeps
// pairs such as 1 and 23 apart from 12 and 3.
QString ItensGrade::digitador(const QVariant &numdigi, const QVariant &nridedis) const
{
    if (vazio(numdigi))
        return {};
    const QString chave = numdigi.toString() + QLatin1Char('/') + nridedis.toString();
    auto it = m_nomes.constFind(chave);
    if (it != m_nomes.constEnd())
        return *it;
    QString nome;
    try {
        nome = db::trimmed(db::scalar(m_db, S("select nome from qe701006 where cdauxsan = :c and nridedis = :d"),
                                      {{S("c"), numdigi.toLongLong()}, {S("d"), nridedis.toLongLong()}}));
    } catch (const db::DbError &e) {
        // The grid shows the row without the name, and says why once it has
        // done painting.
        ui::showDbErrorLater(e);
    }
    // An empty name is kept too, even after a failed read. Otherwise each repaint would run the
    // query again and report the same failure; the next reset allows a new try.
    m_nomes.insert(chave, nome);
    return nome;
}

QVariant ItensGrade::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const Coluna &c = m_colunas.at(index.column());
    const int r = index.row();
    // The computed columns are settled by name before the general path, which would show their raw
    // code.
    if (c.nome == QLatin1String("CalUniborr")) {
        // When the owner has set this function, its answer replaces the dataset's value for the
        // current row while a record is being edited.
        if (unidadeEmEdicao && r == m_itens->currentRow() && m_itens->isEditing())
            return textoUnidade(unidadeEmEdicao());
        return textoUnidade(valor(r, S("uniborr")));
    }
    if (c.nome == QLatin1String("CalMotirec"))
        return textoMotivo(valor(r, S("motirec")));
    if (c.nome == QLatin1String("CalsituacaoBoletim"))
        return textoSituacao(valor(r, S("SituacaoBoletim")));
    // The district is read from the dataset although the grid has no column for it, so the dataset
    // must supply nridedis.
    if (c.nome == QLatin1String("CalDigitador"))
        return digitador(valor(r, S("numdigi")), valor(r, S("nridedis")));
    const QVariant v = valor(r, c.origem);
    // An empty column shows blank, whatever type the driver gives its null.
    if (vazio(v))
        return {};
    // Chosen by source column and not by grid name, so any column that reads the same source gets
    // the same format.
    if (c.origem == QLatin1String("quacarg"))
        return report::formatNumber(v.toDouble(), S("0.00;1;_"));
    if (c.origem == QLatin1String("datdigi"))
        return v.toDateTime().toString(S("dd/MM/yyyy HH:mm:ss"));
    return v;
}

QVariant ItensGrade::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_colunas.value(section).titulo;
    // The vertical header and the other roles keep Qt's defaults, which number the rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace murva::spraying

#pragma once
// The general canine search without its window: the statement built from
// the filters (every typed value bound), the calculated columns of a page of
// results, the row colours, the status-bar panels, the certificate checks
// and their audit, the dBase export with geocoding, and the older tools.
#include "canine/PesquisaHandover.h"
#include "platform/db/Dialect.h"
#include "platform/db/OrderedPage.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Row.h"
#include "platform/files/DbfWriter.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace murva::canine {

// A block code as the registers keep it: blanks removed, "0" put in front up
// to five characters; an empty text stays empty.
QString formataQuadra(const QString &quadra);

// A category record picked in the multiple category-code picker.
struct CategoriaEscolhida {
    QString categoria;  // "CE", "AM", "CC", "TC"
    int codigo = 0;     // the record's id, compared with the bulletin's RaioCensitario
    int numinca = 0;
    int numdistrito = 0;
};

// The filter controls' texts, as typed (trimmed here).
struct FiltrosPesquisa {
    QString protocolo, codLab, boletim, resultado, codAmostra, categoria, codCategoria, material;
    QString prevEntrada;  // the masked text "dd/mm/yy", blanks where nothing was typed
    QString area, quarteirao, distrito, proprietario, cao, codLogradouro, logradouro, numero, lote;
    QString colaborador, codUsuario;
    QDate inicio, fim;
    // The picker's records; applies while the category code reads "VÁRIOS".
    QList<CategoriaEscolhida> categorias;
};

inline const QString kVarios = QStringLiteral("VÁRIOS");

// A filter the search refuses before reading anything (a half-typed date).
class FiltroInvalido : public std::runtime_error {
public:
    explicit FiltroInvalido(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct PesquisaMontada {
    QString select;       // "SELECT ... FROM ... where ..." without order
    QString contagem;     // rows, collection days and weeks, over the same conditions
    // For the grid's seek index: the FROM and WHERE of the same rows with
    // only the joins the conditions need, and the columns it reaches there
    // (the keys, and every column a title click may order by that needs no
    // other join), by name. ordenada() takes, for an order by a sample's
    // column other than its keys, the same rows from the samples alone,
    // their bulletins' conditions met apart (fonteChavesAmostras; empty
    // over several surveys, or where one condition reads both tables).
    QString fonteChaves;
    QString fonteChavesAmostras;
    QHash<QString, QString> colunasChaves;
    // An order by a name looked up for each row (an agent's code or name, the
    // VOREN result's text) finds each page on a narrow statement of the
    // looked-up rows in that order, each one's samples along an index
    // (db::keysByName): the whole order, and the keys of one page read,
    // beyond its known row and cut at its reach. Only the clicked column's
    // walk is made, by ordenada() (chavesPagina, chavesDaLeitura), whose
    // page's rows linhasDasChaves() then reads whole: a search rebuilt at
    // each click must not read the result types nor write every name's
    // statements for an order by another column.
    std::function<std::optional<db::NameWalk>(const QString &coluna)> ordemPorNome;
    std::function<QString(const db::NameWalk &, const db::PageReach *)> chavesPorNome;
    QString chavesPagina;
    std::function<QString(const db::PageReach &)> chavesDaLeitura;
    // A page read after a known row in the order of a bulletin's column
    // (db::rowsBeyondLeader): the page's bulletins first, then their
    // samples; ordenada() takes it for such a click (empty where the
    // engine needs none, or where one condition reads both tables).
    std::function<QString(const QString &coluna, const db::PageReach &)> linhasPeloBoletim;
    // The search's conditions as the page writes them; with the district
    // compared where no index serves it, on the sample and on its bulletin:
    // an order by another column then walks that column's index, passing
    // over other districts' rows, rather than sorting the whole district
    // (empty where other conditions on the samples may leave few rows).
    QString ondePagina;
    QString ondeOutraOrdem;
    // The same, with the district asked plainly of the sample alone or of
    // the bulletin alone: an order by a column indexed after the survey and
    // the district too reads that table's range of the district (the other
    // table's district is compared where no index serves it, lest the engine
    // start from that table's district and sort its rows).
    QString ondeDoDistritoNaAmostra;
    QString ondeDoDistritoNoBoletim;
    // The samples after their bulletins, for an order by a bulletin's column
    // (the FROM's head, and the seek index's source); the joins of the
    // grid's other columns.
    QString fromBoletimPrimeiro;
    QString fonteChavesDoBoletim;
    QString juntasDaLinha;
    QString coleirasUsadas;  // collar sizes used, every survey (no survey condition)
    QVariantMap values;
    QVariantMap valuesColeiras;
    FiltroPesquisa filtro;
};

// Builds the search; `numinca` is the current survey. Throws FiltroInvalido.
PesquisaMontada montaPesquisa(const QSqlDatabase &db, const FiltrosPesquisa &f, int numinca);
// The search as the grid reads it in the order of a title click on `coluna`
// (empty: the usual order). Ordered by a bulletin's column, the bulletins
// lead the join, read along their index in that order; by a sample's column,
// the seek index reads the samples alone.
PesquisaMontada ordenada(PesquisaMontada p, const QString &coluna);
// The whole rows of a page of keys read by PesquisaMontada::chavesPagina.
QString linhasDasChaves(const QSqlDatabase &db, const QString &pagina);

// The order before any title click.
QStringList ordemPadrao();
QStringList chavesPesquisa();
// The same keys in the order that ends the grid's order: after the clicked
// column, as the indexes led by the survey and that column hold them.
QStringList chavesGrade();

// Who is looking: what the calculated result and the colours depend on.
struct Visao {
    bool central = false;       // the user's district is "0"
    bool laboratorio = false;   // a laboratory staff member among the central users
    QDateTime dataServidor;     // read when the form was shown
};
Visao visaoDoUsuario(const QSqlDatabase &db, const QString &nridedis, const QString &cdauxsan);

// Fills the calculated columns (keys "cal...", lower case) of pages of rows
// with one statement for the whole page. Its text is the same for every
// page (the page's keys are bound as one value), so a grid that keeps one
// object prepares it once; it is read forward-only.
class ColunasCalculadas {
public:
    explicit ColunasCalculadas(const QSqlDatabase &db);
    ~ColunasCalculadas();
    ColunasCalculadas(const ColunasCalculadas &) = delete;
    ColunasCalculadas &operator=(const ColunasCalculadas &) = delete;
    void preenche(const Visao &v, QList<db::Row> &rows);
    // The names of the columns preenche() adds.
    static const QStringList &nomes();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
// The one statement that ColunasCalculadas runs for a page of rows (the
// history, the exams and the latest certificate printing of its samples),
// with its values.
QString consultaColunasCalculadas(const db::Dialect &d, const QList<QVariantMap> &rows, QVariantMap &values);

// Whether the result may be shown in colour or exported: confirmed ("OK") and
// the confirmation day two days or more behind the server's time, or always
// for a central user.
bool resultadoLiberado(const QVariantMap &row, const Visao &v);
bool resultadoLiberado(const db::Row &row, const Visao &v);
// Colours and fonts of a row (Qt::ForegroundRole, Qt::FontRole, Qt::BackgroundRole).
QVariant papelLinha(const db::Row &row, int role, const Visao &v);
inline const char *kCorAmarela = "#ffffe1";
inline const char *kCorCinza = "#d4d0c8";

// "Produtividade: Diario 12,50 Semanal 25,00"; "Produtividade:" when it
// cannot be computed.
QString produtividade(qint64 linhas, qint64 dias, qint64 semanas);

// The six panels of the collar status bar.
QStringList paineisColeira(const QSqlDatabase &db, const PesquisaMontada &p, const FiltrosPesquisa &f);

// The certificate checks over the rows in grid order: the first refusal's
// message, or empty when every row may be printed.
QString verificaLaudos(const QList<QVariantMap> &rows, const QDateTime &agora, bool central);
// One audit row per sample, all in one transaction with the key retry; throws
// db::DbError and then writes none. Returns the audit time.
QDateTime gravaAuditoria(const QSqlDatabase &db, const QList<QVariantMap> &rows, int cdauxsan, int nridedis);
QList<AmostraLaudo> amostrasDasLinhas(const QList<QVariantMap> &rows);

// The 54 fields of the export, in order.
QList<files::DbfField> camposExportacao();
// Writes every row of the search statement `select` (in the grid's order)
// with its calculated columns, geocoded, into a dBase table at `path` (".dbf"
// already settled). The rows are read forward-only and written as they are
// read, a batch at a time, so an export of any size holds one batch; the
// file appears only when complete. `linhas` is the count when known (else -1)
// for the progress; an empty `select` (no search yet) writes the empty table.
// `atual` names the sample being written when a failure is thrown
// (files::FileError, db::DbError); `cancelado`, asked before each row, stops
// the export with files::ExportCancelled and leaves no file.
qint64 exportaPesquisa(const QSqlDatabase &db, const QString &select, const QVariantMap &values, qint64 linhas,
                       const QString &path, const Visao &v, const files::DbfProgress &progress,
                       QString *atual = nullptr, std::function<bool()> cancelado = {});

// The older search's figures, read on the live search's conditions.
struct ResumoPesquisa {
    qint64 linhas = 0;
    qint64 dias = 0;
    qint64 semanas = 0;
};
ResumoPesquisa pesquisaInqueritoCanino(const QSqlDatabase &db, const PesquisaMontada &p);

// Distinct supervisors, agents and typists of the samples that the filter
// selects, by district, code and name.
QList<AgenteBCMRI> agentesDaPesquisa(const QSqlDatabase &db, const FiltroPesquisa &f);

// The first and last day of the given surveys, when they exist.
std::optional<QPair<QDate, QDate>> periodoDosInqueritos(const QSqlDatabase &db, const QList<int> &numincas);

// The picker's records of one survey and district: keys tabela, id, nome,
// descricao, numdistrito, numinca.
QList<QVariantMap> registrosDeCategoria(const QSqlDatabase &db, int numinca, int numdistrito);

} // namespace murva::canine

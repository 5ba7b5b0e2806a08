/*
 * Exports a spraying search to a dBase file with a fixed set of text columns, and offers the data
 * dictionary that explains them. One table drives the export: it gives the field names and widths,
 * and tells ResultadoComoColunas which result column fills each field. The select runs through a
 * streamed source that passes batches of rows to that builder, and the dBase writer consumes what
 * it produces. The dictionary and its window are plain fixed text, independent of the table.
 */
#include "spraying/ExportacaoPesquisaBorrifacao.h"

#include "platform/db/Dialect.h"
#include "platform/files/ExportPipeline.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {

// Links one field of the file to the result column that fills it: NUM_OPER, 10 wide, takes its
// value from NUM_IDTO_OPER. The order of the table is the order of the fields, and layout and
// values both follow it by position, so a new entry changes both together.
struct Coluna {
    const char *nome;
    int largura;
    const char *origem; // nullptr: left empty
};

// quacarg is declared without a width in the layout the tools know; 20 holds
// any charge as decimal text.
const Coluna colunas[] = {
    {"mesBorrifacao", 4, nullptr}, {"NUM_OPER", 10, "NUM_IDTO_OPER"}, {"DES_OPER", 40, "DES_OPER"},
    {"coo_x_qd", 10, "coo_x_qd"}, {"coo_y_qd", 10, "coo_y_qd"}, {"seqbole", 10, "seqbole"},
    {"numbole", 10, "numbole"}, {"nridedis", 4, "nridedis"}, {"numquat", 10, "numquat"},
    {"nomprop", 60, "nomprop"}, {"codlogr", 10, "codlogr"}, {"seqlogr", 10, "seqlogr"},
    {"tiplogr", 5, "tiplogr"}, {"deslogr", 80, "deslogr"}, {"numende", 10, "numende"},
    {"numapto", 10, "numapto"}, {"quacarg", 20, "quacarg"}, {"proutil", 30, "proutil"},
    {"obsborr", 80, "obsborr"}, {"nrsetctm", 10, "nrsetctm"}, {"areabrg", 10, "areabrg"},
    {"datborr", 20, "datborr"}, {"agesani", 10, "agesani"}, {"nomeAgesani", 60, nullptr},
    {"semepid", 2, "semepid"}, {"catbole", 10, "catbole"}, {"numsupe", 10, "numsupe"},
    {"supervisor", 60, "supervisor"}, {"numsitu", 40, "numsitu"}, {"numdigi", 10, "numdigi"},
    {"digitador", 60, "digitador"}, {"datdigi", 20, "datdigi"}, {"dtModBol", 20, "dtModBol"},
    {"NomeModificadoPor", 10, nullptr}, {"UsModBol", 20, "UsModBol"}, {"id_Borrifacao_Categoria", 10, nullptr},
    {"Borrifacao_Categoria", 10, nullptr}, {"coo_end_X", 10, "coo_end_X"}, {"coo_end_Y", 10, "coo_end_Y"},
    {"coo_OBS", 80, "coo_OBS"}, {"motirec", 20, "motirec"}, {"uniborr", 20, "uniborr"}, {"SitBol", 20, "SitBol"},
};

// The result's date-time columns: SQLite hands them back as text.
bool colunaDeData(const QString &nome)
{
    // Called with the result column's name, not with the field's name in the file.
    return nome.compare(QLatin1String("datborr"), Qt::CaseInsensitive) == 0
           || nome.compare(QLatin1String("datdigi"), Qt::CaseInsensitive) == 0
           || nome.compare(QLatin1String("dtModBol"), Qt::CaseInsensitive) == 0
           || nome.compare(QLatin1String("UsModBol"), Qt::CaseInsensitive) == 0;
}

// Each result row as the table's 43 values: the columns of the same
// meaning found by name, as their export text.
class ResultadoComoColunas : public files::BatchBuilder {
public:
    // Fills lote.values with one list for each entry of lote.rows, in the same order, each list
    // holding one value per entry of the table.
    void build(const QStringList &nomes, files::ExportBatch &lote) override
    {
        // The positions are worked out on the first batch and reused for the later ones, so each
        // batch given to this object must have the same columns in the same order.
        if (m_origem.isEmpty())
            for (const Coluna &c : colunas) {
                // Only the table's side is lowered here, so the names have to arrive in lower case
                // to match. A column that is not in the result gives -1, the same as an entry
                // without origin, and its field stays empty.
                m_origem.append(c.origem ? int(nomes.indexOf(QString::fromLatin1(c.origem).toLower())) : -1);
                m_data.append(c.origem && colunaDeData(QLatin1String(c.origem)));
            }
        lote.values.reserve(lote.rows.size());
        for (const QVariantList &linha : std::as_const(lote.rows)) {
            QVariantList valores;
            valores.reserve(m_origem.size());
            for (qsizetype coluna = 0; coluna < m_origem.size(); ++coluna)
                valores.append(valor(linha, coluna));
            lote.values.append(std::move(valores));
        }
    }

private:
    QVariant valor(const QVariantList &linha, qsizetype coluna) const
    {
        const int i = m_origem.at(coluna);
        if (i < 0)
            return {};
        // value() gives a null for a position beyond the row's end, and the test below turns that
        // into an empty field as well.
        QVariant v = linha.value(i);
        if (v.isNull())
            return {};
        // Date-times that arrive as text are parsed first, so that they are exported in the same
        // form as those a driver returns as real date-times. Text that does not parse goes out as
        // it is.
        if (m_data.at(coluna) && v.typeId() == QMetaType::QString) {
            const QDateTime dt = db::toDateTime(v);
            if (dt.isValid())
                v = dt;
        }
        return files::exportText(v);
    }

    QList<int> m_origem;
    QList<bool> m_data;
};

} // namespace

QList<files::DbfField> colunasExportacaoBorrifacao()
{
    QStringList nomes;
    for (const Coluna &c : colunas)
        nomes << QLatin1String(c.nome);
    // dBase allows ten characters per field name, and some here are longer: NomeModificadoPor has
    // 17. The loop below pairs names and widths by index, so the shortened list must keep the
    // order and number of the names.
    const QStringList cortados = files::dbfFieldNames(nomes);
    QList<files::DbfField> campos;
    for (qsizetype i = 0; i < cortados.size(); ++i)
        campos.append({cortados.at(i), 'C', colunas[i].largura, 0});
    return campos;
}

// Rows go from the query to the file in batches instead of being collected first. The returned
// number is the writer's, and ".dbf" is added to the file name when it is missing.
qint64 exportarPesquisaBorrifacao(const QSqlDatabase &db, const QString &select, const QVariantMap &valores,
                                  const QString &arquivo, const files::DbfProgress &progresso, qint64 linhas,
                                  std::function<bool()> cancelado)
{
    files::StreamedExport como;
    // The query's own record is ignored: the file has the same fields whatever columns the select
    // returns.
    como.fields = [](const QSqlRecord &) { return colunasExportacaoBorrifacao(); };
    como.builders = [](const QSqlDatabase &) { return std::make_unique<ResultadoComoColunas>(); };
    // The builder keeps the positions found in its first batch and works only on the rows it is
    // handed, so one thread is enough and it needs no database connection.
    como.builderThreads = 1;
    como.builderConnections = false;
    files::StreamedRows fonte(db, select, valores, std::move(como), linhas);
    fonte.setCancel(std::move(cancelado));
    return files::writeDbf(files::withDbfExtension(arquivo), fonte, progresso);
}

// With the folder "dados/" and the name "lista.dbf" the message ends in "dados//lista.dbf.".
QString mensagemExportacaoConcluida(const QString &pasta, const QString &nome)
{
    // The folder is written as chosen, its own final separator included,
    // and "/" joins the name to it all the same: users know the message so.
    return QStringLiteral("Operação realizada com sucesso!\rArquivo foi salvo em ") + pasta + QLatin1Char('/') + nome
           + QLatin1Char('.');
}

// The lines are written by hand and not derived from the column table, so a change to the exported
// columns has to be repeated here. The first line is the heading.
QStringList dicionarioBorrifacao()
{
    return {
        QStringLiteral("Dicionário de dados - Exportação borrifação."),
        QStringLiteral("seqbole = CÓDIGO DA SEQUÊNCIA DO BOLETIM"),
        QStringLiteral("numbole = Nº DO BOLETIM (QE701051)"),
        QStringLiteral("num_oper = Nº DA OPERAÇÃO INSETICIDA (QE701052)"),
        QStringLiteral("nridedis  = Nº DO DISTRITO SANITÁRIO"),
        QStringLiteral("numquat = Número de identificação da quadra."),
        QStringLiteral("nomprop  = Nome do Proprietário do imóvel."),
        QStringLiteral("codlogr  = Código de identificação do Logradouro."),
        QStringLiteral("seqlogr  = SEQUÊNCIA DO LOGRADOURO"),
        QStringLiteral("tiplogr = TIPO DO LOGRADOURO"),
        QStringLiteral("deslogr = Descrição do Logradouro."),
        QStringLiteral("Numende = Número do imóvel."),
        QStringLiteral("Numapto = Complemento do endereço."),
        QStringLiteral("Quacarg = Quantidade de carga utilizada."),
        QStringLiteral("Proutil = Produto químico utilizado."),
        QStringLiteral("Uniborr = Unidade Borrifada (0 - Intra, 1 - Peri, 2 - Intra e peri)"),
        QStringLiteral("motirec  = Motivo da recusa(0 - Casa Fechada, 1 - Casa Recusada)"),
        QStringLiteral("obsborr ="),
        QStringLiteral("SitBol = Situação do boiletim(0 - Casa trabalhada; 1 - Não trabalhada)"),
        QStringLiteral("Nrsetctm = Número do setor CTM."),
        QStringLiteral("areabrg  = Código da área de abrangência."),
        QStringLiteral("Datborr = Data da borrifação."),
        QStringLiteral("agesani = código do agente sanitário que realizou a atividade."),
        QStringLiteral("semepid  = Semana epidemiológica em que a atividade foi realizada."),
        QStringLiteral("catbole = Categoria do boletim."),
        QStringLiteral("Numsupe = código do supervisor responsável."),
        QStringLiteral("Numsitu ="),
        QStringLiteral("numdigi = código do digitador que inseriu o registro no sistema."),
        QStringLiteral("datdigi = Data da digitação do boletim."),
        QStringLiteral("dtModBol  = Data da ultima modificação do boletim."),
        QStringLiteral("UsModBol  = Código do usuário que realizou a ultima alteração."),
        QStringLiteral("idCat = Código"),
        QStringLiteral("DES_OPER = Descrição da operação de inseticida."),
        QStringLiteral("nomeCat = Descrição da categoria do boletim."),
        QStringLiteral("coo_x_qd    = Coordenada X(Longitude) da quadra."),
        QStringLiteral("coo_y_qd  = Coordenada Y(Latitude) da quadra."),
        QStringLiteral("coo_end_X = Coordenada X(Longitude) do endereço."),
        QStringLiteral("coo_end_Y = Coordenada Y(Latitude) do endereço."),
        QStringLiteral("coo_OBS = Informação referente a precisão das coordenadas  do endereço."),
    };
}

// Qt::Window makes this a window of its own even with a parent. It deletes itself when closed, so
// it has to be created with new, and a pointer to it must not be used after closing.
TfrmDicioarioBorrifacao::TfrmDicioarioBorrifacao(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDicioarioBorrifacao"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dicioário de dados - Borrifação"));
    memPrincipal = new QPlainTextEdit(this);
    memPrincipal->setObjectName(QStringLiteral("memPrincipal"));
    memPrincipal->setReadOnly(true);
    memPrincipal->setPlainText(dicionarioBorrifacao().join(QLatin1Char('\n')));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memPrincipal);
    resize(560, 480);
    // Centred after resize(), because rect() has to give the final size. On an available area of
    // 1920 by 1040 starting at 0,0 the centres are 959,519 and 279,239, which places the window at
    // 680,280. Without a primary screen the position is left to the system.
    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

} // namespace murva::spraying

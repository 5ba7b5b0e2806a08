/*
 * Turns what is typed on the user register into the first refusal, the column values and the SQL
 * of its searches, without running a statement or touching a widget. A save has to pass recusa
 * before colunas is used, because colunas turns a date it cannot read into NULL without complaint.
 * The password travels apart from the columns, through senhaMostrada when a person is shown and
 * senhaParaGravar when one is written. Searches go from a field's caption to its column in
 * colunaDoCampo, which both localizar and primeiraQueComeca rely on.
 */
#include "shell/RegrasUsuario.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"
#include "shell/TextHelpers.h"

#include <QDateTime>

namespace murva::shell::usuario {

namespace {

QVariant textoOuNulo(const QString &t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Typed values keep their mask literals: "(31) 3333-4444" is written with its brackets and hyphen,
// and only the outer blanks go.
QVariant mascaradoOuNulo(const QString &t) { return mascaraVazia(t) ? QVariant() : QVariant(t.trimmed()); }

// A date typed as "dd/mm/yyyy"; a field left blank is NULL (recusa refuses
// one that is not a date before anything is written).
QVariant dataOuNula(const QString &t)
{
    // An unreadable date and a blank one both end as NULL here, so the difference between them
    // exists only in recusa.
    const QDate d = sys::parseDate(t.trimmed());
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

} // namespace

bool mascaraVazia(const QString &texto)
{
    // One letter or digit is enough to count as typed: "1 /  /" is not empty, while "  /  /" and
    // an empty text are.
    for (const QChar c : texto)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

std::optional<Recusa> recusa(const PessoaDigitada &p, const QString &dsidedisLogado)
{
    // The code is the first four characters of the field: "1000 - D. S. QUINELO" gives "1000",
    // which is looked for inside dsidedisLogado.
    if (!dsidedisLogado.contains(p.distrito.left(4)))
        return Recusa{QStringLiteral("Você não tem permissão de alterar os dados de funcionários de outro distrito!"),
                      Campo::Distrito, false};
    if (p.nome.trimmed().isEmpty())
        return Recusa{QStringLiteral("Falta digitar o nome!"), Campo::Nome, true};
    if (p.perfil.isNull() || !p.perfil.isValid())
        return Recusa{QStringLiteral("Falta selecionar o perfil do uauário! "), Campo::Perfil, true};
    if (p.login.trimmed().isEmpty())
        return Recusa{QStringLiteral("Informe o login do usuário! "), Campo::Login, true};
    if (p.senha.trimmed().isEmpty())
        return Recusa{QStringLiteral("Informe a senha do usuário! "), Campo::Senha, true};
    // The list order decides which of several bad dates is reported first. It holds pointers into
    // p, each paired with the field its refusal points at.
    const QList<QPair<const QString *, Campo>> datas{
        {&p.dataNascimento, Campo::DataNascimento}, {&p.dtEntrada, Campo::DtEntrada}, {&p.dtSaida, Campo::DtSaida}};
    // A blank mask passes, since the three dates are optional; a half-typed one such as "1 /  /"
    // has a digit and so must parse.
    for (const auto &[data, campo] : datas)
        if (!mascaraVazia(*data) && !sys::parseDate(data->trimmed()).isValid())
            return Recusa{QStringLiteral("'%1' não é uma data válida").arg(data->trimmed()), campo, true};
    if (!p.numero.trimmed().isEmpty() && !sys::readWholeNumber(p.numero))
        return Recusa{ui::notAWholeNumber(p.numero.trimmed()), Campo::Numero, false};
    return std::nullopt;
}

// The keys chosen in lists pass through as they are, so a list without a choice writes NULL. The
// typed district is not among the columns; it serves only the check in recusa.
QVariantMap colunas(const PessoaDigitada &p)
{
    return {
        {QStringLiteral("Nome"), textoOuNulo(p.nome)},
        {QStringLiteral("Apelido"), textoOuNulo(p.apelido)},
        {QStringLiteral("Sexo"), textoOuNulo(p.sexo)},
        {QStringLiteral("DataNascimento"), dataOuNula(p.dataNascimento)},
        {QStringLiteral("CPF"), textoOuNulo(p.cpf)},
        {QStringLiteral("CI"), textoOuNulo(p.ci)},
        {QStringLiteral("OrgaoEspeditor"), textoOuNulo(p.orgaoExpedidor)},
        {QStringLiteral("Telefone1"), mascaradoOuNulo(p.telefone1)},
        {QStringLiteral("Telefone2"), mascaradoOuNulo(p.telefone2)},
        {QStringLiteral("PIS"), textoOuNulo(p.pis)},
        {QStringLiteral("Ctps"), textoOuNulo(p.ctps)},
        {QStringLiteral("BM"), textoOuNulo(p.bm)},
        {QStringLiteral("CEP"), mascaradoOuNulo(p.cep)},
        {QStringLiteral("Logradouro"), textoOuNulo(p.logradouro)},
        {QStringLiteral("Numero"), inteiroOuNulo(p.numero)},
        {QStringLiteral("Complemento"), textoOuNulo(p.complemento)},
        {QStringLiteral("Bairro"), textoOuNulo(p.bairro)},
        {QStringLiteral("Cidade"), textoOuNulo(p.cidade)},
        {QStringLiteral("UF"), textoOuNulo(p.uf)},
        {QStringLiteral("ReferenciaEndereco"), textoOuNulo(p.referenciaEndereco)},
        {QStringLiteral("LogradouroTipo"), p.logradouroTipo},
        {QStringLiteral("Empresa"), p.empresa},
        {QStringLiteral("Cargo"), p.cargo},
        {QStringLiteral("CodUsuarioGrupo"), p.perfil},
        {QStringLiteral("Lotacao"), p.lotacao},
        {QStringLiteral("DtEntrada"), dataOuNula(p.dtEntrada)},
        {QStringLiteral("Escolaridade"), textoOuNulo(p.escolaridade)},
        {QStringLiteral("Id_conselho"), p.conselho},
        {QStringLiteral("CodigoConselho"), textoOuNulo(p.codigoConselho)},
        {QStringLiteral("nmauxsan"), textoOuNulo(p.login)},
        {QStringLiteral("DtSaida"), dataOuNula(p.dtSaida)},
        // The boxes always say what they show: an untouched box is a user
        // who is neither blocked nor inactive, and can log in.
        {QStringLiteral("Bloqueado"), p.bloqueado ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("Controle"), p.inativo ? QStringLiteral("E") : QStringLiteral("A")},
    };
}

// Here mostrada must be what senhaMostrada gave for the same person. With "******" shown and still
// in the field nothing is returned, so the stored password stays; "abc1" is returned as typed,
// untrimmed.
std::optional<QString> senhaParaGravar(bool novo, const QString &digitada, const QString &mostrada)
{
    if (novo || digitada != mostrada)
        return digitada;
    return std::nullopt;
}

// A null or blank stored password leaves the field empty, and recusa then asks for one before the
// save.
QString senhaMostrada(const QVariant &guardada)
{
    // The stored password (a hash) never reaches the field: it shows six
    // stars, and is replaced only when something else is typed there.
    return texto(guardada).isEmpty() ? QString() : QString(6, QLatin1Char('*'));
}

// Looks the column up in lower case, unlike the "Controle" key colunas writes, so it suits rows
// keyed by lower-case names. A missing or null value counts as active.
bool inativo(const QVariantMap &linha) { return texto(linha.value(QStringLiteral("controle"))) == QLatin1String("E"); }

QString colunaDoCampo(const QString &campo)
{
    // A UTF-16 literal because of the accent: QLatin1String would read the two UTF-8 bytes of "ó"
    // as two characters and never match.
    if (campo == u"Código")
        return QStringLiteral("cdauxsan");
    if (campo == QLatin1String("Nome"))
        return QStringLiteral("Nome");
    if (campo == QLatin1String("Distrito"))
        return QStringLiteral("nridedis");
    if (campo == QLatin1String("Logun"))
        return QStringLiteral("nmauxsan");
    return {};
}

bool colunaNumerica(const QString &coluna)
{
    return coluna == QLatin1String("cdauxsan") || coluna == QLatin1String("nridedis");
}

Consulta todos(int distritoLogado)
{
    Consulta c{QStringLiteral(" Select * from qe701006 "), {}};
    // District 0 stands for the central user, who gets no district condition.
    if (distritoLogado != 0) {
        c.sql += QStringLiteral(" where nridedis = :nridedis");
        c.binds.insert(QStringLiteral("nridedis"), distritoLogado);
    }
    c.sql += QStringLiteral(" order by cdauxsan");
    return c;
}

// The parameter texto hides the function of that name in this body. An unknown caption adds no
// text condition, so the district's rows all come back.
Consulta localizar(const QString &campo, const QString &texto, int distritoLogado, const db::Dialect &d)
{
    const QString coluna = colunaDoCampo(campo);
    QStringList condicoes;
    Consulta c;
    if (distritoLogado != 0) {
        condicoes << QStringLiteral("nridedis = :nridedis");
        c.binds.insert(QStringLiteral("nridedis"), distritoLogado);
    }
    if (!coluna.isEmpty()) {
        // Numbers are compared as text so that like can match inside them: "12" finds 112 and 120.
        // For the other columns both sides need the same fold, or case and accents would count
        // again.
        condicoes << (colunaNumerica(coluna) ? d.toText(coluna) + QStringLiteral(" like :padrao")
                                             : d.fold(coluna) + QStringLiteral(" like ") + d.fold(QStringLiteral(":padrao")));
        // An empty text gives "%%", which matches every value but NULL, so rows with nothing in
        // that column drop out.
        c.binds.insert(QStringLiteral("padrao"), QLatin1Char('%') + texto.trimmed() + QLatin1Char('%'));
    }
    c.sql = QStringLiteral(" select * from qe701006");
    if (!condicoes.isEmpty())
        c.sql += QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and "));
    c.sql += QStringLiteral(" order by cdauxsan");
    return c;
}

int primeiraQueComeca(const QList<QVariantMap> &linhas, const QString &campo, const QString &textoDigitado)
{
    const QString coluna = colunaDoCampo(campo);
    const QString t = textoDigitado.trimmed();
    if (coluna.isEmpty())
        return -1;
    // A text such as "12a", or an empty one, ends the search here for a numeric column; on a text
    // column an empty text matches the first row.
    if (colunaNumerica(coluna)) {
        bool ok = false;
        t.toLongLong(&ok);
        if (!ok)
            return -1;
    }
    // Rows are keyed by lower-case column names, hence toLower. Numbers are matched by their
    // digits as text, so "12" stops at 120 if that row comes first. Case is ignored, accents are
    // not.
    for (int i = 0; i < linhas.size(); ++i)
        if (texto(linhas.at(i).value(coluna.toLower())).startsWith(t, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString texto(const QVariant &v)
{
    if (v.isNull())
        return {};
    // Dates are caught before toString, which would give them in ISO form instead of the
    // register's.
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return sys::formatDate(db::toDate(v));
    return v.toString().trimmed();
}

} // namespace murva::shell::usuario

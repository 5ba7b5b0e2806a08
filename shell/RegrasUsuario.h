#pragma once
// The user register's rules, apart from its widgets: what a typed person
// must hold before a save (the first refusal, its words and the field it
// points at), the columns the typed fields give, which person is shown as
// inactive, and how the search window finds people. The form gathers what
// is typed, shows the refusal and the rows; the writes are CadastroUsuario's.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace murva::db {
class Dialect;
}

namespace murva::shell::usuario {

// A person as typed on the register's two pages: texts as the fields show
// them (masked fields with their literals), the lists' keys (null when none
// is chosen) and the two boxes.
struct PessoaDigitada {
    QString distrito; // the district field's text, "1000 - D. S. QUINELO"
    QString nome, apelido, sexo, dataNascimento, cpf, ci, orgaoExpedidor, telefone1, telefone2, pis, ctps, bm;
    QString cep, logradouro, numero, complemento, bairro, cidade, uf, referenciaEndereco;
    QVariant logradouroTipo, empresa, cargo, perfil, lotacao, conselho;
    QString dtEntrada, escolaridade, codigoConselho, senha, login, dtSaida;
    bool bloqueado = false;
    bool inativo = false;
};

enum class Campo { Distrito, Nome, Perfil, Login, Senha, DataNascimento, DtEntrada, DtSaida, Numero };

struct Recusa {
    QString mensagem;
    Campo campo;
    bool marca; // the field turns yellow until it is typed in or left
};

// The first refusal of a save, or none: the district must be the logged
// user's (its code within `dsidedisLogado`), then name, profile, login and
// password; a date typed but naming no day is refused, never stored as empty,
// and so is an address number that is no whole number, in the conversion's
// words (Campo::Numero, no yellow: the program's error box says it).
std::optional<Recusa> recusa(const PessoaDigitada &p, const QString &dsidedisLogado);

// A masked field where nothing was typed shows only its literals ("  /  /",
// "(  )    -", "     -").
bool mascaraVazia(const QString &texto);

// The columns of qe701006 the typed fields give: empty texts and masks as
// NULL, dates as the day at 00:00, the number as a number, the boxes as
// "1"/"0" (Bloqueado) and "E"/"A" (Controle). The password is not among
// them: it is written only when typed (senhaParaGravar).
QVariantMap colunas(const PessoaDigitada &p);

// The password a save writes: the typed text when the person is new or the
// field shows anything but what it showed for the stored one; none otherwise.
std::optional<QString> senhaParaGravar(bool novo, const QString &digitada, const QString &mostrada);
// What the password field shows for a stored password (never the hash).
QString senhaMostrada(const QVariant &guardada);

// A person whose Controle is "E" is inactive: shown in red, with a blinking label.
bool inativo(const QVariantMap &linha);

// The search window's fields: "Código", "Nome", "Distrito", "Logun" and
// their columns; empty for any other text.
QString colunaDoCampo(const QString &campo);
bool colunaNumerica(const QString &coluna);

// A statement of the register's rows with its values.
struct Consulta {
    QString sql;
    QVariantMap binds;
};
// Every person the logged user may see: a district user's own district, a
// central user's every district; ordered by code.
Consulta todos(int distritoLogado);
// The search window's "Localizar": the chosen column holding the text
// anywhere (case and accents aside), within the district of a district user.
Consulta localizar(const QString &campo, const QString &texto, int distritoLogado, const db::Dialect &dialect);
// The first row whose chosen column begins with the text; -1 for none (a
// text that is no number says nothing of a numeric column).
int primeiraQueComeca(const QList<QVariantMap> &linhas, const QString &campo, const QString &texto);

// A value as the register shows it: trimmed text, dates "dd/mm/yyyy".
QString texto(const QVariant &v);

} // namespace murva::shell::usuario

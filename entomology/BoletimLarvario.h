#pragma once
// What the larval survey and treatment bulletin screens share: the district
// list and its guard, the bulletin header's district-bound lookups, the
// completed-block record and the street lookup on the older register.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace murva::shell {
class TDBLookUpEdit;
}

namespace murva::entomology {

// ------------------------------------------------------------ districts

// "0000 - NAVU CENTRAL" .. "9999 - OUTROS MUNICÍPIOS"; the item index is
// the district's digit, 10 for another municipality.
const QStringList &itensDistritoBoletim();
// An edit of the bulletin screens, at most `largura` wide.
QLineEdit *campoBoletim(const QString &nome, QWidget *parent, int largura = 80);
// A drop-down list of the bulletin screens: disabled, nothing chosen.
QComboBox *listaBoletim(const QString &nome, const QStringList &itens, QWidget *parent);
// The district code of a list: the first four characters of its item, as a
// number; -1 when no item is chosen.
int codigoDistritoDaLista(const QComboBox *lista);
// Selects the item whose code equals the district number.
void selecionaDistrito(QComboBox *lista, int distrito);
// Whether the logged user may work on a bulletin of this district: the
// bulletin's district number is the user's ("0" of a central bulletin is
// "0000" of the login), or the user is a supervisor ("SUP").
bool boletimDoUsuario(int distrito);

// ------------------------------------------------------------ header lookups

// The coverage area, agent and supervisor lookups of a bulletin header,
// bound to the district the caller names. By typed text the area lookup
// lists every area of the district's thousand, the staff lookups the staff
// of the district whose name begins with the text; by code each finds the
// row of the district only (the screens that show a header without typing
// it search by code alone).
// The treatment header lists by name the areas whose district is the
// bulletin's (AreasDoDistrito) where the survey screens list the district's
// thousand of area numbers (MilharDoDistrito).
enum class ListaAreas { MilharDoDistrito, AreasDoDistrito };
void configuraLookupArea(shell::TDBLookUpEdit *edit, const QString &conexao, const QString &campoCodigo,
                         std::function<int()> distrito, ListaAreas lista = ListaAreas::MilharDoDistrito);
void configuraLookupEquipe(shell::TDBLookUpEdit *edit, const QString &conexao, const QString &campoCodigo,
                           std::function<int()> distrito);

// ------------------------------------------------------------ completed blocks

// A block of a coverage area covered to the end within a survey (module 1)
// or a treatment (module 2). At most one row per block; writers run inside
// the caller's transaction when it has one open.
class QuarteiraoConcluido {
public:
    enum Modulo { Pesquisa = 1, Tratamento = 2 };
    struct Chave {
        int modulo = Pesquisa;
        int serie = 0;      // survey or treatment number
        int distrito = 0;
        int area = 0;
        QString quadra;     // block code, already formatted
    };

    explicit QuarteiraoConcluido(QSqlDatabase db) : m_db(std::move(db)) {}

    bool existe(const Chave &chave) const;
    // The day the block was completed; empty when it is not.
    std::optional<QDate> conclusao(const Chave &chave) const;
    // Records the block as completed on the day unless it already is; true
    // when a row was written.
    bool conclui(const Chave &chave, const QDate &dia) const;
    // Records it without looking first (the key refuses a second row).
    void registra(const Chave &chave, const QDate &dia) const;
    // Changes only the day of an existing record.
    void alteraConclusao(const Chave &chave, const QDate &dia) const;
    // The block is open again.
    void reabre(const Chave &chave) const;
    // Whether the block is registered in the coverage area.
    bool cadastrado(int area, const QString &quadra) const;

private:
    QSqlDatabase m_db;
};

// ------------------------------------------------------------ streets

// The street lookup of the bulletin screens, on the older register
// (MURva_ZSCI). By name it lists the streets beginning with the text with
// their neighbourhood: one line per stretch with its first and last house
// numbers (PorTrecho), or once per neighbourhood (PorBairro); with
// *semBairro set, the next search reads the streets alone (streets without
// a neighbourhood too) and clears the mark. An empty name is refused with
// its message. By code it finds the street's name.
class LookupLogradouro {
public:
    enum Lista { PorTrecho, PorBairro };
    static void configura(shell::TDBLookUpEdit *edit, const QString &conexao, const QString &campoCodigo,
                          Lista lista, bool *semBairro);
    static QString msgNomeVazio();
};

} // namespace murva::entomology

class QGroupBox;
class QPushButton;

namespace murva::entomology {

// The fields of a daily bulletin's header, survey or treatment alike:
// number, district, coverage area, agent, team, supervisor, week and day.
// The screens name the number, district, supervisor and day controls apart.
struct CabecalhoBoletim {
    struct Nomes {
        QString numero, distrito, supervisor, dsSupervisor, dia;
        QStringList distritos = itensDistritoBoletim();
    };

    QLineEdit *numero = nullptr;
    QComboBox *distrito = nullptr;
    QLineEdit *area = nullptr;
    shell::TDBLookUpEdit *dsArea = nullptr;
    QLineEdit *agente = nullptr;
    shell::TDBLookUpEdit *dsAgente = nullptr;
    QLineEdit *turma = nullptr;
    QLineEdit *supervisor = nullptr;
    shell::TDBLookUpEdit *dsSupervisor = nullptr;
    QLineEdit *semana = nullptr;
    QLineEdit *dsSemana = nullptr;
    QLineEdit *dia = nullptr;

    // The "Boletim Diário" group; `depoisDoNumero` rows follow the number.
    // The lookups are bound to the district of the list.
    QGroupBox *cria(QWidget *parent, const QString &conexao, const Nomes &nomes,
                    const QList<QPair<QString, QWidget *>> &depoisDoNumero = {},
                    ListaAreas areas = ListaAreas::MilharDoDistrito);
    int codigoDistrito() const { return codigoDistritoDaLista(distrito); }
    // The bulletin row into the fields: district item, area, agent and
    // supervisor with their names found by code, team, week with its
    // description (or `semanaAusente` without a week row) and day.
    void mostra(const QSqlDatabase &db, const QVariantMap &boletim, const QString &colunaSupervisor,
                const QString &colunaDia, const QString &semanaAusente = {}) const;
    // Every field but the number.
    QList<QWidget *> campos() const;

    // Leaving the day: a date within the period (both ends belong to it)
    // whose epidemiological week is registered fills the week fields. The
    // first failure shows its message, focuses the day and answers false;
    // without a period every day is invalid.
    struct MensagensDia {
        QString invalida, foraDoPeriodo, semSemana;
    };
    bool verificaDia(const QSqlDatabase &db, const QString &inicio, const QString &fim, const MensagensDia &mensagens,
                     QWidget *parent) const;
};

// The address of a property on the bulletin screens: street code and name
// (lookup on the older street register), house number, complement (the
// column's 15 characters) and "Outro Lograd.", which opens the street
// search without neighbourhoods. The screens name the number and the
// complement apart.
struct CamposEndereco {
    QLineEdit *logradouro = nullptr;
    shell::TDBLookUpEdit *dsLogradouro = nullptr;
    QLineEdit *numero = nullptr;
    QLineEdit *complemento = nullptr;
    QPushButton *outro = nullptr;
    bool buscaSemBairro = false;

    QGroupBox *cria(QWidget *parent, const QString &zsci, const QString &nomeNumero, const QString &nomeComplemento,
                    LookupLogradouro::Lista lista);
    // "Outro Lograd.": the next search reads the streets alone.
    void outroLogradouro();
    void habilita(bool sim) const;
    void limpa() const;
    QList<QWidget *> campos() const;
};


// The survey and bulletin groups of the survey bulletin screens: the
// controls, the header shown from a bulletin row or from the bulletin
// context, and the header written back to the context.
class CamposBoletimPesquisa {
public:
    QLineEdit *edtNridepes = nullptr;
    QLineEdit *edtDsidepes = nullptr;
    QLineEdit *edtNrideati = nullptr;
    QComboBox *cbxCddisoco = nullptr;
    QLineEdit *edtNrideaab = nullptr;
    shell::TDBLookUpEdit *dleDsideaab = nullptr;
    QLineEdit *edtCdauxsan = nullptr;
    shell::TDBLookUpEdit *dleDsauxsan = nullptr;
    QLineEdit *edtNridetur = nullptr;
    QLineEdit *edtCdsupati = nullptr;
    shell::TDBLookUpEdit *dleDssupati = nullptr;
    QLineEdit *edtNridesep = nullptr;
    QLineEdit *edtDsidesep = nullptr;
    QLineEdit *mseDtreaati = nullptr;

protected:
    QGroupBox *criaGrupoPesquisa(QWidget *parent);
    QGroupBox *criaGrupoBoletim(QWidget *parent, const QString &conexao);
    // The district code of the list, -1 without one.
    int distritoBoletim() const;
    // The bulletin of the current survey, empty when there is none.
    static QVariantMap leBoletim(const QSqlDatabase &db, qint64 nrideati);
    // The bulletin's header: district item, area, agent and supervisor with
    // their names found by code, team, week and its description, day.
    void mostraBoletim(const QSqlDatabase &db, const QVariantMap &boletim);
    void mostraContexto();
    // The header into the bulletin context (number, district, area, staff,
    // week and day).
    void gravaContexto() const;
    // The header's fields that only show the bulletin.
    QList<QWidget *> camposCabecalho() const;

    CabecalhoBoletim m_cabecalho;
};

} // namespace murva::entomology

#pragma once
// How the street pickers hand a street back to the screen that opened them.
//
// - A picker knows its caller by the caller id it was given: the number
//   put in the picker's Tag, as text, or a text such as "borrifaItens".
// - The hand-back table below says, per picker and caller id, which screen
//   receives the street and which of its fields or controls takes each value.
// - The receiving screen plugs a StreetTarget in under its class name while
//   it lives; the picker writes through it.
// - It writes only while the target's record is being included or changed:
//   a street never lands in a record that is not being edited.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace murva::territory {

// The street a picker hands back: the four values of every hand-back, and
// what some pickers add. A local street comes back as code 0, sequence 0.
struct LogradouroEscolhido {
    QVariant codigo;    // NUM_LOGR
    QVariant sequencia; // NUM_SEQU_LOGR
    QString tipo;       // TIP_LOGR
    QString nome;       // NOM_LOGR
    QString setor;      // NUM_SETR (block search pickers)
    QString quadra;     // NUM_QUDR (block search pickers)
    QString cep;        // NUM_CEP (postal-code searches)

    static LogradouroEscolhido local(const QString &tipo, const QString &nome)
    {
        return {0, 0, tipo, nome, {}, {}, {}};
    }
};

// What a receiving screen offers the pickers. Names are the screen's own
// field or control names, as the hand-back table gives them.
class StreetTarget {
public:
    virtual ~StreetTarget() = default;
    // Whether the record that receives the street is being included or
    // changed right now.
    virtual bool emEdicao() const = 0;
    virtual void escrever(const QString &campo, const QVariant &valor) = 0;
    // A text the picker starts from (the street name typed on the caller).
    virtual QString ler(const QString &campo) const { Q_UNUSED(campo); return {}; }
    virtual void focar(const QString &controle) { Q_UNUSED(controle); }
    // The code of a street type in the caller's own street-type list (the
    // type itself when the caller keeps types as text).
    virtual QVariant codigoTipo(const QString &tipo) const { return tipo; }
};

// A screen plugs its target in while it can receive streets (under its
// class name, as "TfrmAtividadeCampoLeish") and takes it out when it goes.
void conectarDestinoLogradouro(const QString &tela, StreetTarget *target);
void desconectarDestinoLogradouro(const QString &tela, StreetTarget *target);
StreetTarget *destinoLogradouro(const QString &tela);

// One row of the hand-back table.
struct RegraDevolucao {
    QString picker;        // the picker's class name
    QString chamador;      // its caller id
    QString tela;          // the receiving screen's class name
    QStringList codigo;    // where the street code goes (empty: nowhere)
    QStringList sequencia;
    QStringList tipo;
    QStringList nome;
    QStringList setor;     // the sector, when the picker has one
    QStringList quadra;    // the block, when the picker has one
    QStringList cep;
    QStringList esvaziarAntes; // emptied before the street is written
    QString foco;              // the control that takes the focus after
    QString campoBusca;        // the caller's typed street name
    bool tipoPelaLista = false;   // the type's code in the caller's type list
    bool tipoMaiusculo = false;   // a local street's type in upper case first
    bool setorQuadraSoDistrito = false; // sector and block only for a district user
    bool quadraFormatada = false; // the block through FormataQuadra when not empty
    bool nadaEscrito = false;     // the caller reads the chosen row itself
    QStringList esvaziarAoCancelar; // emptied by the picker's cancel
};

const QList<RegraDevolucao> &tabelaDevolucao();
// The row for a picker and caller id; null when the table has none.
const RegraDevolucao *regraDevolucao(const QString &picker, const QString &chamador);

// Hands the street back by the table. True when it was written (the caller
// is plugged in and editing); false when nothing was written.
bool devolverLogradouro(const QString &picker, const QString &chamador, const LogradouroEscolhido &logradouro);
// The picker's cancel: empties what the table says; true when it did.
bool cancelarDevolucao(const QString &picker, const QString &chamador);
// The street name typed on the caller, for the pickers that start from it.
QString textoDoChamador(const QString &picker, const QString &chamador);

} // namespace murva::territory

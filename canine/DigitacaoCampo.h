#pragma once
// What the field-activity screen's typist has typed, and the rules that
// judge it, apart from the window: the checks of a bulletin's and a
// sample's save in their order, the rows those saves write, the delivery
// date's change on a stored bulletin, the collar warning and what a next
// sample or bulletin takes over from the one just saved. The screen fills
// the typed values from its controls and shows the answers.
#include "canine/AtividadeCampo.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <optional>

namespace murva::canine {

// A check that failed: the message and the control (by its object name)
// that takes the focus.
struct Recusa {
    QString mensagem;
    QString campo;
};

// The bulletin page as typed. A list's choice is its row's key, null when
// nothing is chosen; codes and dates are the texts of their fields.
struct BoletimDigitado {
    QString numero;
    QString codigoArea;
    QVariant area;
    QString categoria; // the chosen item ("AM - Amostral"); empty when none
    QString codigoCategoria;
    QVariant material;
    bool haMateriais = false; // the material list offers items
    QString dataColeta;
    QString dataEntrega;
    bool entregaAberta = true; // the delivery date can be typed
    QString semana;
    std::array<QString, 3> codigoAgente;
    std::array<QVariant, 3> agente;
    QString codigoEncarregado;
    QVariant encarregado;
};

// The samples page as typed.
struct AmostraDigitada {
    QString codigo;
    QString setor;
    QString quadra;
    QString proprietario;
    QString codigoLograd;
    QString seqLograd;
    QVariant tipoLograd;
    QString logradouro;
    QString numImovel;
    QString complemento;
    QString nomeCao;
    QString sexo;    // "M", "F"; empty when none
    QString coleira; // "NENHUM", "G", "M", "P"; empty when none
    QVariant distritoCCZ;
    QString categoriaCCZ;
};

// The exam typed with a sample, for districts that type results.
struct ExameDigitado {
    QVariant metodo;
    QVariant lote;
    QVariant resultado;
    QString data;
    QVariant segundaColeta;
    QVariant posResultado;
    bool segundaColetaAberta = true; // the second material can be given
};

// The two-letter category of a category item ("AM - Amostral" gives "AM").
QString codigoCategoria(const QString &item);

class DigitacaoCampo {
public:
    explicit DigitacaoCampo(const AtividadeCampo &campo) : m_campo(campo) {}

    // --- Bulletin -----------------------------------------------------------
    struct ChecagemBoletim {
        std::optional<Recusa> recusa;
        // Everything else holds, but no supervisor was typed: the user is
        // asked whether to go on without one.
        bool perguntarSemEncarregado = false;
    };
    // The checks of a bulletin's save in their order; the first failure
    // stops them. Reads the database (number taken, category code,
    // supervisor); throws DbError.
    ChecagemBoletim checar(const BoletimDigitado &d, bool novo) const;
    // The row the save writes: over the stored row when one is changed.
    static QVariantMap linhaBoletim(const BoletimDigitado &d, const QVariantMap &guardado = {});
    // A new bulletin after the last sample of one: the same bulletin but
    // its number, typed anew.
    static QVariantMap proximoBoletim(QVariantMap anterior);

    // The collection date as it is left: its epidemiological week, and a
    // refusal when it names no day or lies outside the survey. Throws DbError.
    struct Coleta {
        QString semana;
        bool semSemana = false; // a day no stored week holds
        std::optional<Recusa> recusa;
    };
    Coleta dataColeta(const QString &digitada) const;
    // Whether the stored bulletin may be changed now, by its change release
    // and the server's clock: empty when it may, else the message. Throws DbError.
    QString liberacao(const QVariantMap &boletim) const;
    // Why the current bulletin cannot be deleted; empty when it can.
    static QString exclusaoBoletim(const std::optional<QVariantMap> &boletim);
    // Why the sample cannot be deleted (the change release, then only the
    // bulletin's last sample goes); empty when it can. Throws DbError.
    QString exclusaoAmostra(const QVariantMap &boletim, const QString &codamostra) const;

    // A delivery date typed over a stored bulletin's.
    enum class Entrega {
        Segue,             // the date is the stored one, or may change freely
        TravaLaboratorio,  // the laboratory coded the bulletin: the stored date goes back
        PerguntaProtocolo, // protocolled, not coded: ask whether the protocol goes
    };
    // `emNomeDoSupervisor`: the login was made on behalf of the central supervisor.
    static Entrega mudancaEntrega(const QVariantMap &guardado, const QString &digitada, bool emNomeDoSupervisor);
    // The stored delivery date as its field shows it.
    static QString textoEntrega(const QVariantMap &guardado);

    // --- Sample -------------------------------------------------------------
    // The checks of a sample's save in their order (the exam's when one is
    // typed, then the collar the bulletin's category allows).
    std::optional<Recusa> checar(const AmostraDigitada &a, const QString &categoriaBoletim,
                                 const ExameDigitado *exame = nullptr) const;
    // The row the save writes: over the stored row when one is changed.
    QVariantMap linhaAmostra(const AmostraDigitada &a, const QVariantMap &guardada = {}) const;
    static QVariantMap linhaExame(const ExameDigitado &e, const QVariantMap &guardado = {});
    // What the next sample of the same house takes over from the one saved:
    // its address and owner; the dog is typed anew.
    static AmostraDigitada proximaAmostra(const QVariantMap &salva);
    // The bulletin's fifteenth sample: after it the screen moves on to a new bulletin.
    static bool ultimaDoBoletim(const QString &codamostra);
    // The exam date a new sample starts with: the bulletin's collection day.
    static QString dataExameInicial(const QVariantMap &boletim);
    // The result "NR" closes the second material and the post-result and
    // is itself the final result.
    static bool resultadoFecha(const QString &resultado) { return resultado.trimmed() == QLatin1String("NR"); }

    // The warning when the district's plan has no ready collar left;
    // empty when there are collars. `encarregado`: the supervisor's name.
    static QString avisoSemColeiras(int disponiveis, const QString &encarregado);

private:
    const AtividadeCampo &m_campo;
};

} // namespace murva::canine

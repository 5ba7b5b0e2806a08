/*
 * Checks what was typed for a bulletin and its samples, turns it into rows keyed by column name,
 * and decides whether a stored bulletin or sample may be deleted or its delivery date changed.
 * Typed values meet `checar` first, which answers with the first refusal found; `linhaBoletim`,
 * `linhaAmostra` and `linhaExame` then lay them over the stored row and refuse nothing themselves.
 * Whatever depends on stored data or on the level of the user is asked of `m_campo`. Nothing is
 * saved or shown here: messages, field names and pending questions go back to the caller.
 */
#include "canine/DigitacaoCampo.h"

#include "platform/db/Query.h"
#include "platform/system/TypedDate.h"
#include "shell/TextHelpers.h"

#include <QDateTime>

namespace murva::canine {

namespace {
bool vazio(const QString &t) { return t.trimmed().isEmpty(); }
// Tests for a missing value, not for blank text: a variant holding a non-null empty string counts
// as filled, so typed text goes through `vazio` instead.
bool nada(const QVariant &v) { return !v.isValid() || v.isNull(); }
QString txt(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }
QString textoData(const QVariant &v, const QString &formato)
{
    // A null or unreadable value gives an invalid QDateTime and so an empty text. A plain date
    // converts as well, since QVariant turns a QDate into a QDateTime.
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d.toString(formato) : QString();
}
// Pairs the message with the name of the field it concerns, so the caller can tell which one was
// refused.
Recusa recusa(const QString &mensagem, const char *campo) { return {mensagem, QString::fromLatin1(campo)}; }
// Typed digits for a number column; text that is no number goes on as typed
// so that the save refuses it in the column's words, never as an empty value.
QVariant numeroDigitado(const QString &t)
{
    // Typed "12" goes on as the number, blank text as a null, and "12A" as the text "12A".
    const QVariant n = shell::inteiroOuNulo(t);
    return n.isNull() && !vazio(t) ? QVariant(t.trimmed()) : n;
}
} // namespace

// The category is the first two characters of the chosen item, so an item beginning with "TC"
// gives "TC" whatever follows. Blank text gives an empty code, which `checar` treats as no
// category chosen.
QString codigoCategoria(const QString &item) { return item.trimmed().left(2); }

// ------------------------------------------------------------------ bulletin

DigitacaoCampo::ChecagemBoletim DigitacaoCampo::checar(const BoletimDigitado &d, bool novo) const
{
    // The order of the checks decides which message the user sees when several fields are wrong,
    // because the first failure returns. A result with no refusal and no question means the
    // bulletin passed.
    ChecagemBoletim c;
    auto falha = [&c](Recusa r) {
        c.recusa = std::move(r);
        return c;
    };
    // The central level may leave out the area and the agents; the other checks apply to it too,
    // and an area it does give must still belong to the district.
    const bool central = m_campo.central();
    if (shell::inteiroOuNulo(d.numero).isNull())
        return falha(recusa(campo::SemNumero, "dbeBoletim"));
    // Asked only for a new bulletin: when an existing one is edited, its number is expected to be
    // there already.
    if (novo && m_campo.boletimExiste(d.numero))
        return falha(recusa(campo::JaCadastrado, "dbeBoletim"));
    if (!central && nada(d.area))
        return falha(recusa(QStringLiteral("Falta preencher a área de abrangência."), "dbeCodArea"));
    // Another district's area under this district's bulletin: none of its
    // blocks would ever be found for the samples.
    if (!nada(d.area) && !m_campo.areaDoDistrito(d.area))
        return falha(recusa(campo::AreaInvalida, "dbeCodArea"));
    // A date that names no day is never saved as an empty one.
    if (sys::readTypedDate(d.dataColeta).isInvalid())
        return falha(recusa(sys::invalidDateMessage(), "dbeDataColeta"));
    // The delivery date must name a real day even when its field is not open; being left blank is
    // refused further down, and only when `entregaAberta` is set.
    if (sys::readTypedDate(d.dataEntrega).isInvalid())
        return falha(recusa(sys::invalidDateMessage(), "dbeDataEntrega"));
    if (sys::readTypedDate(d.dataColeta).isEmpty())
        return falha(recusa(QStringLiteral("Falta informar a data da coleta."), "dbeDataColeta"));
    if (d.entregaAberta && sys::readTypedDate(d.dataEntrega).isEmpty())
        return falha(recusa(QStringLiteral("Falta informar a data de entrega da amostra no laboratório."), "dbeDataEntrega"));
    // Only the first two agents are required. The third may stay empty and still gets its column
    // in `linhaBoletim`.
    if (!central && nada(d.agente[0]))
        return falha(recusa(QStringLiteral("Falta informar o agente sanitário 1."), "dbeCodAgente1"));
    if (!central && nada(d.agente[1]))
        return falha(recusa(QStringLiteral("Falta informar o agente sanitário 2."), "dbeCodAgente2"));
    const QString cat = codigoCategoria(d.categoria);
    if (cat.isEmpty())
        return falha(recusa(QStringLiteral("Falta selecionar a categoria do boletim."), "cbbCategoria"));
    // Categories fall into two groups: those with a code of their own need that code, and the
    // others need a person in charge and, where there is a list of materials, a material.
    const bool comCodigo = AtividadeCampo::temCodigo(cat);
    if (comCodigo && vazio(d.codigoCategoria))
        return falha(recusa(QStringLiteral("Falta informar o código da categoria do boletim."), "dbeCodCategoria"));
    if (comCodigo && !m_campo.codigoValido(cat, d.codigoCategoria))
        return falha(recusa(campo::CodigoIncorreto, "dbeCodCategoria"));
    if (!comCodigo && nada(d.encarregado))
        return falha(recusa(QStringLiteral("Falta informar o encarregado."), "dbeCod_Encarregado"));
    // With no materials to choose from the field is not demanded, as the user would have no way to
    // fill it.
    if (!comCodigo && nada(d.material) && d.haMateriais)
        return falha(recusa(QStringLiteral("Falta selecionar o material biológico."), "dblMeterialColetado"));
    // A missing code is not a refusal but a question for the caller to put. The return is early
    // because there is no supervisor to check; every earlier check has already passed by then.
    if (vazio(d.codigoEncarregado)) {
        c.perguntarSemEncarregado = true;
        return c;
    }
    // The answer is itself the message, and an empty one means the supervisor is accepted.
    const QString supervisor = m_campo.checarSupervisor(shell::inteiroOuNulo(d.codigoEncarregado).toInt());
    if (!supervisor.isEmpty())
        return falha(recusa(supervisor, "dbeCod_Encarregado"));
    return c;
}

QVariantMap DigitacaoCampo::linhaBoletim(const BoletimDigitado &d, const QVariantMap &guardado)
{
    using shell::inteiroOuNulo;
    // Starting from the stored row keeps the columns that are not typed, such as `numproto` and
    // `codlab`, which `exclusaoBoletim` and `mudancaEntrega` read later.
    QVariantMap b = guardado;
    const QString cat = codigoCategoria(d.categoria);
    b.insert(QStringLiteral("numboletim"), inteiroOuNulo(d.numero));
    // The area that was found wins; otherwise the typed code goes on, so that an unknown one is
    // not lost as a null.
    b.insert(QStringLiteral("nrideaab"), nada(d.area) ? numeroDigitado(d.codigoArea) : d.area);
    b.insert(QStringLiteral("catboletim"), cat);
    // Written as null for a category without a code, so that changing the category also clears the
    // code stored under the old one.
    b.insert(QStringLiteral("raiocensitario"), AtividadeCampo::temCodigo(cat) ? inteiroOuNulo(d.codigoCategoria) : QVariant());
    b.insert(QStringLiteral("tipomat"), nada(d.material) ? QVariant() : d.material);
    // An impossible date goes on as such: the save refuses it.
    b.insert(QStringLiteral("dtcoleta"), sys::typedDateValue(d.dataColeta));
    b.insert(QStringLiteral("dtentrega"), sys::typedDateValue(d.dataEntrega));
    b.insert(QStringLiteral("nridesep"), d.semana);
    // Fills `cdauxsan1` to `cdauxsan3` from positions 0 to 2.
    for (int i = 0; i < 3; ++i)
        b.insert(QStringLiteral("cdauxsan%1").arg(i + 1), numeroDigitado(d.codigoAgente.at(i)));
    b.insert(QStringLiteral("numsuperv"), inteiroOuNulo(d.codigoEncarregado));
    return b;
}

// Works on its own copy, so the caller's row keeps its number. Only `numboletim` is dropped; every
// other column is carried into the next bulletin.
QVariantMap DigitacaoCampo::proximoBoletim(QVariantMap anterior)
{
    anterior.remove(QStringLiteral("numboletim"));
    return anterior;
}

// Gives the week for a typed collection date together with any refusal. A date outside the survey
// is refused but still carries its week, while an unreadable one returns before the week is looked
// up.
DigitacaoCampo::Coleta DigitacaoCampo::dataColeta(const QString &digitada) const
{
    Coleta c;
    const sys::TypedDate d = sys::readTypedDate(digitada);
    if (d.isInvalid()) {
        c.recusa = recusa(sys::invalidDateMessage(), "dbeDataColeta");
        return c;
    }
    c.semana = m_campo.semana(d.date);
    // Set only for a real date that has no week; a blank field raises neither this flag nor a
    // refusal.
    c.semSemana = d.isValid() && c.semana.isEmpty();
    if (d.isValid() && !m_campo.dentroDoInquerito(d.date))
        c.recusa = recusa(campo::ForaDoCiclo, "dbeDataColeta");
    return c;
}

QString DigitacaoCampo::liberacao(const QVariantMap &boletim) const
{
    // The moment comes from the database server, so a wrong clock on the workstation cannot change
    // the answer. A non-empty text is the reason for refusing.
    return m_campo.liberacao(boletim.value(QStringLiteral("numboletim")).toInt(),
                             boletim.value(QStringLiteral("numdistrito")).toInt(), db::serverNow(m_campo.db()));
}

// An empty text means the bulletin may be deleted. The number is tested first because the protocol
// message quotes it.
QString DigitacaoCampo::exclusaoBoletim(const std::optional<QVariantMap> &boletim)
{
    if (!boletim || nada(boletim->value(QStringLiteral("numboletim"))))
        return QStringLiteral("Falta informação para a exclusão deste boletim.\rOperação cancelada.");
    if (!nada(boletim->value(QStringLiteral("numproto"))))
        return QStringLiteral("Boletim protocolado não pode ser excluído.\rProtocolo: ")
            + txt(boletim->value(QStringLiteral("numproto"))) + QStringLiteral("  Boletim: ")
            + txt(boletim->value(QStringLiteral("numboletim")));
    return {};
}

// Applies the bulletin's own release rule before looking at the sample, then lets only the last
// sample of the bulletin go. An empty text means the deletion may proceed.
QString DigitacaoCampo::exclusaoAmostra(const QVariantMap &boletim, const QString &codamostra) const
{
    const QString liberada = liberacao(boletim);
    if (!liberada.isEmpty())
        return liberada;
    // Has to come before the lookup of the last sample: a missing bulletin number would turn into
    // 0 there.
    if (codamostra.trimmed().isEmpty() || nada(boletim.value(QStringLiteral("numboletim"))))
        return QStringLiteral("Falta informação para a exclusão desta amostra.\rOperação cancelada.");
    if (m_campo.ultimaAmostra(boletim.value(QStringLiteral("numboletim")).toInt()) != codamostra.trimmed())
        return campo::SoUltima;
    return {};
}

QString DigitacaoCampo::textoEntrega(const QVariantMap &guardado)
{
    return textoData(guardado.value(QStringLiteral("dtentrega")), QStringLiteral("dd/MM/yyyy"));
}

// Tells the caller what a changed delivery date calls for: nothing, a block, or a question about
// the protocol.
DigitacaoCampo::Entrega DigitacaoCampo::mudancaEntrega(const QVariantMap &guardado, const QString &digitada,
                                                       bool emNomeDoSupervisor)
{
    const sys::TypedDate nova = sys::readTypedDate(digitada);
    const QDate antiga = guardado.value(QStringLiteral("dtentrega")).toDateTime().date();
    // Compares days only, ignoring any stored time. Blank against no stored date is no change, but
    // blank against a stored 10/03 is one, since it would erase the date.
    if (nova.isEmpty() ? !antiga.isValid() : nova.date == antiga)
        return Entrega::Segue;
    // Once `codlab` is filled, only someone acting for the supervisor can change the date, and
    // then the protocol question is skipped. With `codlab` empty, a filled `numproto` leads to the
    // question.
    const bool codificado = !txt(guardado.value(QStringLiteral("codlab"))).isEmpty();
    if (codificado && !emNomeDoSupervisor)
        return Entrega::TravaLaboratorio;
    if (!codificado && !nada(guardado.value(QStringLiteral("numproto"))))
        return Entrega::PerguntaProtocolo;
    return Entrega::Segue;
}

// ------------------------------------------------------------------ sample

std::optional<Recusa> DigitacaoCampo::checar(const AmostraDigitada &a, const QString &categoriaBoletim,
                                             const ExameDigitado *exame) const
{
    // The central level may omit sector and block but must give the district and category of
    // origin; elsewhere it is the other way round.
    const bool central = m_campo.central();
    if (vazio(a.codigo))
        return recusa(QStringLiteral("Falta informar o número do boletim."), "dbeCodAmostra");
    if (!central && vazio(a.setor))
        return recusa(QStringLiteral("Falta informar o número do setor."), "dbeSetor");
    if (!central && vazio(a.quadra))
        return recusa(QStringLiteral("Falta informar o número da quadra."), "dbeQuadra");
    if (vazio(a.proprietario))
        return recusa(QStringLiteral("Falta informar o nome do proprietário."), "dbeProprietario");
    if (vazio(a.codigoLograd))
        return recusa(QStringLiteral("Falta informar o código do logradouro."), "dbeCodLograd");
    if (vazio(a.seqLograd))
        return recusa(QStringLiteral("Falta informar a seqüência do logradouro."), "dbeSeqLograd");
    if (nada(a.tipoLograd))
        return recusa(QStringLiteral("Falta selecionar o tipo do logradouro."), "dblTipoLograd");
    if (vazio(a.logradouro))
        return recusa(QStringLiteral("Falta informar o logradouro."), "dbeDescLograd");
    if (vazio(a.numImovel))
        return recusa(QStringLiteral("Falta informar o número do imóvel."), "dbeNumImovel");
    if (vazio(a.nomeCao))
        return recusa(QStringLiteral("Falta informar o nome do animal."), "dbeNomeCao");
    if (vazio(a.sexo))
        return recusa(QStringLiteral("Falta informar o sexo do animal."), "dbcSexoCao");
    if (vazio(a.coleira))
        return recusa(QStringLiteral("Selecione o campo coleira."), "dbcTamanhoColeira");
    if (central && nada(a.distritoCCZ))
        return recusa(QStringLiteral("Falta informar o distrito."), "dblDistritoCCZ");
    if (central && vazio(a.categoriaCCZ))
        return recusa(QStringLiteral("Falta informar a categoria."), "dbcCategoriaCCZ");
    // A null pointer means no exam is being entered, and the whole group is skipped.
    if (exame) {
        if (nada(exame->metodo))
            return recusa(QStringLiteral("Falta informar o método."), "dblMotodo");
        if (nada(exame->lote))
            return recusa(QStringLiteral("Falta informar o lote."), "dblLote");
        if (nada(exame->resultado))
            return recusa(QStringLiteral("Falta informar o resultado."), "dblResultado");
        const sys::TypedDate data = sys::readTypedDate(exame->data);
        if (data.isEmpty())
            return recusa(QStringLiteral("Falta informar a data do exame."), "dbeDataResultado");
        if (data.isInvalid())
            return recusa(sys::invalidDateMessage(), "dbeDataResultado");
        // One of the two is enough, and they are demanded only while the second collection is
        // open.
        if (exame->segundaColetaAberta && nada(exame->segundaColeta) && nada(exame->posResultado))
            return recusa(QStringLiteral("A segunda coleta ou o pós-resultado deve ser informado."), "dblSegundaColeta");
    }
    const QString cat = codigoCategoria(categoriaBoletim);
    const QString coleira = a.coleira.trimmed();
    // Category TC needs a collar, so "NENHUM" is refused; CE and DE accept nothing but "NENHUM".
    // Other categories take either. The comparison is case-sensitive.
    if (cat == QLatin1String("TC") && coleira == QLatin1String("NENHUM"))
        return recusa(campo::ColeiraTC, "dbcTamanhoColeira");
    if ((cat == QLatin1String("CE") || cat == QLatin1String("DE")) && coleira != QLatin1String("NENHUM"))
        return recusa(campo::ColeiraCEDE, "dbcTamanhoColeira");
    return std::nullopt;
}

QVariantMap DigitacaoCampo::linhaAmostra(const AmostraDigitada &a, const QVariantMap &guardada) const
{
    // Built over the stored row, so columns without a typed field survive the edit.
    QVariantMap r = guardada;
    r.insert(QStringLiteral("codamostra"), a.codigo.trimmed());
    // `checar` only makes sure the sector is not blank; text that is no number passes through here
    // for the save to refuse.
    r.insert(QStringLiteral("num_setr"), numeroDigitado(a.setor));
    r.insert(QStringLiteral("numquart"), a.quadra.trimmed());
    // Owner, street and animal names are stored trimmed and in capitals, so the same name typed in
    // different case gives the same text.
    r.insert(QStringLiteral("nompropri"), a.proprietario.trimmed().toUpper());
    r.insert(QStringLiteral("codlograd"), numeroDigitado(a.codigoLograd));
    r.insert(QStringLiteral("seqlograd"), numeroDigitado(a.seqLograd));
    r.insert(QStringLiteral("tipolograd"), nada(a.tipoLograd) ? QVariant() : a.tipoLograd);
    r.insert(QStringLiteral("desclograd"), a.logradouro.trimmed().toUpper());
    r.insert(QStringLiteral("numendprop"), numeroDigitado(a.numImovel));
    r.insert(QStringLiteral("aptocomprop"), a.complemento);
    r.insert(QStringLiteral("nomecao"), a.nomeCao.trimmed().toUpper());
    r.insert(QStringLiteral("caosexo"), a.sexo);
    r.insert(QStringLiteral("tamanhocoleira"), a.coleira);
    // Only the central level says where the animal came from.
    if (m_campo.central()) {
        r.insert(QStringLiteral("cczdistrito"), nada(a.distritoCCZ) ? QVariant() : a.distritoCCZ);
        r.insert(QStringLiteral("cczcategoria"), a.categoriaCCZ);
    }
    return r;
}

QVariantMap DigitacaoCampo::linhaExame(const ExameDigitado &e, const QVariantMap &guardado)
{
    // Brings any null, typed or not, to one plain empty variant, so an unchosen list entry clears
    // its column.
    auto valor = [](const QVariant &v) { return nada(v) ? QVariant() : v; };
    QVariantMap r = guardado;
    r.insert(QStringLiteral("id_tipo_metodo_exame"), valor(e.metodo));
    r.insert(QStringLiteral("id_lote_exame"), valor(e.lote));
    r.insert(QStringLiteral("id_tipo_resultado"), valor(e.resultado));
    r.insert(QStringLiteral("dtresultamostra"), sys::typedDateValue(e.data));
    r.insert(QStringLiteral("id_tipo_amostra"), valor(e.segundaColeta));
    r.insert(QStringLiteral("id_informacaoposresultado"), valor(e.posResultado));
    return r;
}

// Carries owner and address into the next sample, as several animals may live at one property. The
// sample code, the address complement and everything about the animal start empty. Values come
// from the saved row, so the names appear as they were stored.
AmostraDigitada DigitacaoCampo::proximaAmostra(const QVariantMap &salva)
{
    AmostraDigitada a;
    a.setor = txt(salva.value(QStringLiteral("num_setr")));
    a.quadra = txt(salva.value(QStringLiteral("numquart")));
    a.proprietario = txt(salva.value(QStringLiteral("nompropri")));
    a.codigoLograd = txt(salva.value(QStringLiteral("codlograd")));
    a.seqLograd = txt(salva.value(QStringLiteral("seqlograd")));
    a.tipoLograd = salva.value(QStringLiteral("tipolograd"));
    a.logradouro = txt(salva.value(QStringLiteral("desclograd")));
    a.numImovel = txt(salva.value(QStringLiteral("numendprop")));
    return a;
}

bool DigitacaoCampo::ultimaDoBoletim(const QString &codamostra)
{
    // The mark is the second character, a capital letter O and not a zero: "AO" matches, "A0" does
    // not. A code shorter than two characters gives an empty piece and so false.
    return codamostra.trimmed().mid(1, 1) == QLatin1String("O");
}

QString DigitacaoCampo::dataExameInicial(const QVariantMap &boletim)
{
    // Uses a two-digit year, unlike `textoEntrega`: 5 March 2024 becomes "05/03/24". Without a
    // collection date the text is empty.
    return textoData(boletim.value(QStringLiteral("dtcoleta")), QStringLiteral("dd/MM/yy"));
}

QString DigitacaoCampo::avisoSemColeiras(int disponiveis, const QString &encarregado)
{
    // One available collar is enough for silence; zero or less gives a warning, which names the
    // person in charge when one is known.
    if (disponiveis >= 1)
        return {};
    if (encarregado.trimmed().isEmpty())
        return QStringLiteral("ATENÇÃO: Não encontramos coleiras disponível, certifique caso o boletin tenha encoleiramento "
                              "ou preecha \"nenhum\" no campo coleira.");
    return QStringLiteral("Não hà coleiras disponível, certifique com o encarreg. ") + encarregado.trimmed()
        + QStringLiteral(" ou preecha \"nenhum\" no campo coleira.");
}

} // namespace murva::canine

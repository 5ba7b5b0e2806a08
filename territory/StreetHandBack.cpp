/*
 * Carries a street from a picker to the screen that asked for it. The picker's name and caller id
 * select a rule, the rule names a screen, and that name finds the target the screen has plugged
 * in; values then go through the target field by field. The rules are built once and stay fixed,
 * while the registry of targets changes as screens come and go. Hand-back and cancel need a target
 * that is editing; reading the typed name does not.
 */
#include "territory/StreetHandBack.h"

#include "shell/Context.h"
#include "territory/FormataQuadra.h"

#include <QHash>

namespace murva::territory {

namespace {
// Created on first use, so it does not depend on the order in which globals are initialised. It
// holds plain pointers it does not own and has no lock, so its users must stay on one thread.
QHash<QString, StreetTarget *> &targets()
{
    static QHash<QString, StreetTarget *> t;
    return t;
}

QStringList L(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

RegraDevolucao regra(const char *picker, const char *chamador, const char *tela)
{
    RegraDevolucao r;
    r.picker = QString::fromLatin1(picker);
    r.chamador = QString::fromLatin1(chamador);
    r.tela = QString::fromLatin1(tela);
    return r;
}

// Lists left out of a rule stay empty and write nothing, and flags left out stay false. The picker
// and caller id together must be unique, because the search stops at the first match; "1" alone
// recurs under several pickers. Screen, field and control names are plain text matched at run
// time, so a misspelt one still compiles.
QList<RegraDevolucao> montarTabela()
{
    QList<RegraDevolucao> t;
    {
        auto r = regra("TfrmPesquisaLograd", "1", "TfrmSequencias");
        r.codigo = L({"txtCodLograd"}), r.sequencia = L({"txtseqlograd"}), r.tipo = L({"txttipolograd"});
        r.nome = L({"txtdesclograd"}), r.foco = QStringLiteral("txtProprietario");
        t << r;
    }
    {
        auto r = regra("TfrmPesquisaLograd2", "1", "TfrmAtividadeCampoLeish");
        r.codigo = L({"codlograd"}), r.sequencia = L({"seqlograd"}), r.tipo = L({"tipolograd"});
        r.nome = L({"desclograd"}), r.setor = L({"num_setr"}), r.quadra = L({"numquart"});
        // The address database numbers its blocks; a sample keeps the block
        // code of the territory tables, which its checks and reports join on.
        r.quadraFormatada = true;
        // The type goes through the screen's codigoTipo before it is written. For a user of
        // district "0" the sector and block on the record stay as they are.
        r.tipoPelaLista = true, r.setorQuadraSoDistrito = true;
        r.foco = QStringLiteral("dbeNumImovel");
        t << r;
    }
    {
        auto r = regra("TfrmPesquisaLograd2", "2", "TfrmBorrifaCabecalho");
        r.codigo = L({"codlogr"}), r.sequencia = L({"seqlogr"}), r.tipo = L({"tiplogr"}), r.nome = L({"deslogr"});
        // The block is formatted as in the rule above, but without the district restriction:
        // sector and block are handed to every user.
        r.setor = L({"nrsetctm"}), r.quadra = L({"numquat"}), r.quadraFormatada = true;
        r.foco = QStringLiteral("dbeNumLograd");
        t << r;
    }
    {
        auto r = regra("TfrmRelacaoLograd", "borrifacao2", "TfrmCadastroBorrifacao2");
        // Where a list holds two names, the same value is written under each of them, in this
        // order.
        r.codigo = L({"codlogr"}), r.sequencia = L({"dbeSelLograd", "seqlogr"});
        r.tipo = L({"dbeTipoLograd", "tiplogr"}), r.nome = L({"dbeDescLograd", "deslogr"});
        r.foco = QStringLiteral("dbeNumLograd");
        t << r;
    }
    {
        auto r = regra("TfrmRelacaoLograd", "borrifaItens", "TfrmBorrifaItens");
        r.codigo = L({"codlogr"}), r.sequencia = L({"dbeSelLograd", "seqlogr"});
        r.tipo = L({"dbeTipoLograd", "tiplogr"}), r.nome = L({"dbeDescLograd", "deslogr"});
        r.foco = QStringLiteral("dbeNumLograd");
        // A cancel writes null under these names, so it also clears a street chosen before the
        // picker was opened.
        r.esvaziarAoCancelar = L({"seqlogr", "tiplogr", "codlogr", "deslogr"});
        t << r;
    }
    {
        auto r = regra("TfrmRelacaoLograd", "borrifacao", "TfrmBorrifSequencia");
        // The row exists, yet the hand-back answers false for it, just as it does for an unknown
        // caller.
        r.nadaEscrito = true;
        t << r;
    }
    {
        auto r = regra("TfrmPesquisalogradpadrao", "1", "TfrmSequencias");
        r.codigo = L({"txtCodLograd"}), r.sequencia = L({"txtseqlograd"}), r.tipo = L({"txttipolograd"});
        r.nome = L({"txtdesclograd"}), r.foco = QStringLiteral("txtNum");
        t << r;
    }
    {
        auto r = regra("TfrmPesquisalogradpadrao", "4", "TfrmBorrifSequencia");
        r.codigo = L({"txtcodlogr"}), r.sequencia = L({"txtseqlogr"}), r.tipo = L({"txttiplogr"});
        r.nome = L({"txtdeslogr"});
        t << r;
    }
    {
        auto r = regra("TfrmPesquisalogradpadrao", "3", "TfrmExameParticular");
        // This screen takes only the name and the postal code; the code, sequence and type of the
        // street are not handed over.
        r.esvaziarAntes = L({"Cep", "dbeCEP"});
        r.nome = L({"Logradouro"}), r.cep = L({"Cep", "dbeCEP"});
        r.foco = QStringLiteral("NumeroLogradouro");
        t << r;
    }
    {
        auto r = regra("TfrmCadLograd", "1", "TfrmSequencias");
        r.codigo = L({"txtCodLograd"}), r.sequencia = L({"txtseqlograd"}), r.tipo = L({"txttipolograd"});
        r.nome = L({"txtdesclograd"}), r.foco = QStringLiteral("txtNum");
        // The control that later receives the street name is also the one the picker takes its
        // starting text from.
        r.campoBusca = QStringLiteral("txtdesclograd");
        t << r;
    }
    {
        auto r = regra("TfrmCadLograd", "2", "TfrmBorrifSequencia");
        r.codigo = L({"txtcodlogr"}), r.sequencia = L({"txtseqlogr"}), r.tipo = L({"txttiplogr"});
        r.nome = L({"txtdeslogr"}), r.foco = QStringLiteral("txtnumende");
        r.campoBusca = QStringLiteral("txtdeslogr");
        t << r;
    }
    {
        auto r = regra("TfrmCadLograd", "3", "TfrmExameParticular");
        // Nothing is handed back, but the row is still needed: textoDoChamador finds the typed
        // name through it.
        r.nadaEscrito = true;
        r.campoBusca = QStringLiteral("dbeLogradouro");
        t << r;
    }
    {
        auto r = regra("TfrmCadLograd", "5", "TfrmBorrifaCabecalho");
        r.codigo = L({"codlogr"}), r.sequencia = L({"seqlogr"}), r.tipo = L({"tiplogr"}), r.nome = L({"deslogr"});
        t << r;
    }
    {
        auto r = regra("TfrmCadLograd", "7", "TfrmAtividadeCampoLeish");
        r.codigo = L({"dbeCodLograd"}), r.sequencia = L({"dbeSeqLograd"}), r.tipo = L({"tipolograd"});
        // With both flags the type is put in upper case first and then looked up in the screen's
        // list.
        r.nome = L({"desclograd"}), r.tipoPelaLista = true, r.tipoMaiusculo = true;
        r.foco = QStringLiteral("dbeNumImovel");
        r.campoBusca = QStringLiteral("dbeDescLograd");
        t << r;
    }
    {
        auto r = regra("TfrmCadLograd_Herdado", "2", "TfrmExameParticular");
        r.nadaEscrito = true;
        r.campoBusca = QStringLiteral("dbeLogradouro");
        t << r;
    }
    {
        auto r = regra("TfrmCadastraLograd", "frmBorrifSequencia", "TfrmBorrifSequencia");
        r.codigo = L({"txtcodlogr"}), r.sequencia = L({"txtseqlogr"}), r.tipo = L({"txttiplogr"});
        r.nome = L({"txtdeslogr"});
        // The same four controls that the hand-back fills, so a cancel leaves none of the street's
        // parts behind.
        r.esvaziarAoCancelar = L({"txtcodlogr", "txtseqlogr", "txttiplogr", "txtdeslogr"});
        t << r;
    }
    return t;
}
} // namespace

// A second target under the same name replaces the first, so the screen plugged in last receives
// the streets.
void conectarDestinoLogradouro(const QString &tela, StreetTarget *target)
{
    targets().insert(tela, target);
}

// Removes the entry only while it is still this target's. If screen A was replaced by B under the
// same name, A's later departure leaves B plugged in.
void desconectarDestinoLogradouro(const QString &tela, StreetTarget *target)
{
    if (targets().value(tela) == target)
        targets().remove(tela);
}

StreetTarget *destinoLogradouro(const QString &tela)
{
    return targets().value(tela);
}

const QList<RegraDevolucao> &tabelaDevolucao()
{
    static const QList<RegraDevolucao> t = montarTabela();
    return t;
}

// The pointer leads into the static table, which does not change once built, so callers may keep
// it. Both texts are compared with case.
const RegraDevolucao *regraDevolucao(const QString &picker, const QString &chamador)
{
    for (const RegraDevolucao &r : tabelaDevolucao())
        if (r.picker == picker && r.chamador == chamador)
            return &r;
    return nullptr;
}

// Checks everything before the first write, so a false result leaves the caller untouched. True
// means the values were passed to the target, not that each name was found there.
bool devolverLogradouro(const QString &picker, const QString &chamador, const LogradouroEscolhido &l)
{
    const RegraDevolucao *r = regraDevolucao(picker, chamador);
    if (!r || r->nadaEscrito)
        return false;
    StreetTarget *t = destinoLogradouro(r->tela);
    if (!t || !t->emEdicao())
        return false;
    const auto put = [t](const QStringList &names, const QVariant &v) {
        for (const QString &n : names)
            t->escrever(n, v);
    };
    // Emptying has to come first: a name listed both here and in a later list would otherwise lose
    // its new value.
    put(r->esvaziarAntes, QVariant());
    put(r->codigo, l.codigo);
    put(r->sequencia, l.sequencia);
    if (!r->tipo.isEmpty()) {
        // The upper case is applied before codigoTipo sees the text, so "rua" is looked up as
        // "RUA".
        const QString tipo = r->tipoMaiusculo ? l.tipo.toUpper() : l.tipo;
        put(r->tipo, r->tipoPelaLista ? t->codigoTipo(tipo) : QVariant(tipo));
    }
    put(r->nome, l.nome);
    put(r->cep, l.cep);
    // A rule without the restriction always passes. With it, "1000" writes sector and block and
    // "0" skips both.
    const bool setorQuadra = !r->setorQuadraSoDistrito || gNridedis != QLatin1String("0");
    if (setorQuadra) {
        put(r->setor, l.setor);
        // An unformatted block is written even when empty and so clears the old one; a formatted
        // rule leaves the old block in place when the new one is empty.
        if (!r->quadraFormatada)
            put(r->quadra, l.quadra);
        else if (!l.quadra.isEmpty())
            put(r->quadra, FormataQuadra(l.quadra));
    }
    // The focus moves after the last value is written; a rule without a control leaves it where it
    // was.
    if (!r->foco.isEmpty())
        t->focar(r->foco);
    return true;
}

// False when the rule has nothing to empty, or when the screen is not plugged in or not editing;
// the record is then untouched.
bool cancelarDevolucao(const QString &picker, const QString &chamador)
{
    const RegraDevolucao *r = regraDevolucao(picker, chamador);
    if (!r || r->esvaziarAoCancelar.isEmpty())
        return false;
    StreetTarget *t = destinoLogradouro(r->tela);
    if (!t || !t->emEdicao())
        return false;
    for (const QString &n : r->esvaziarAoCancelar)
        t->escrever(n, QVariant());
    return true;
}

// Gives an empty text when there is no rule, no search field or no plugged-in screen. The record
// need not be in edit, since this only reads.
QString textoDoChamador(const QString &picker, const QString &chamador)
{
    const RegraDevolucao *r = regraDevolucao(picker, chamador);
    if (!r || r->campoBusca.isEmpty())
        return {};
    StreetTarget *t = destinoLogradouro(r->tela);
    return t ? t->ler(r->campoBusca) : QString();
}

} // namespace murva::territory

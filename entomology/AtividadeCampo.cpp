/*
 * Checks the bulletin and block fields of a field-activity screen as the focus leaves them. A
 * derived screen passes its controls to campos, which hooks the block and completed-list exits,
 * and calls boletimAceito from its own bulletin exit; its overrides supply the lookup and the
 * block key. The remembered bulletin and block texts are the shared state: a field that still
 * equals its remembered text skips the database, so whatever saves or changes mode must keep them
 * in step.
 */
#include "entomology/AtividadeCampo.h"
#include "platform/ui/DialogService.h"
#include "territory/FormataQuadra.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace murva::entomology {

TfrmAtividadeCampo::TfrmAtividadeCampo(Configuracao configuracao, Mensagens mensagens, QWidget *parent,
                                       QSqlDatabase db)
    : TfrmCadastroPadrao(std::move(configuracao), parent, db), m_mensagens(std::move(mensagens))
{
}

void TfrmAtividadeCampo::campos(QLineEdit *boletim, QLineEdit *quadra, QComboBox *concluiu)
{
    m_boletim = boletim;
    m_quadra = quadra;
    m_concluiu = concluiu;
    aoSair(m_quadra, [this] { quadraExit(); });
    aoSair(m_concluiu, [this] { cbbConcluiuExit(); });
    for (QPushButton *b : {bitIncluir, bitAlterar, bitExcluir, bitConsultar})
        connect(b, &QPushButton::clicked, this, [this] {
            // A block that was refused is not remembered; otherwise the next exit would find it
            // unchanged and let it pass unchecked.
            if (!m_quarteiraoInvalido)
                m_ultimoQuarteirao = m_quadra->text();
            m_ultimoBoletim = m_boletim->text();
        });
}

QWidget *TfrmAtividadeCampo::focoQuarteiraoMantido() const
{
    return m_quadra;
}

void TfrmAtividadeCampo::habilita()
{
    if (!m_quarteiraoInvalido)
        m_ultimoQuarteirao = m_quadra->text();
    m_ultimoBoletim = m_boletim->text();
    HabilitaCampos();
}

// Clearing comes before the field is read back, so a completed block leaves an empty memory. An
// uncompleted one stays remembered, and the next property in it skips the check.
void TfrmAtividadeCampo::lembraAposGravar(bool quadraConcluida)
{
    if (quadraConcluida) {
        m_quadra->clear();
        m_ultimoQuarteirao.clear();
    }
    m_ultimoBoletim = m_boletim->text();
    m_ultimoQuarteirao = m_quadra->text();
}

bool TfrmAtividadeCampo::boletimAceito()
{
    const QString texto = m_boletim->text().trimmed();
    if (texto.isEmpty()) {
        m_boletim->setFocus();
        ui::dialogs().plain(QStringLiteral("Número do Boletim Inválido"), {}, this);
        return false;
    }
    if (texto == m_ultimoBoletim.trimmed())
        return true;
    // Another bulletin may belong to another area, where the same code is a different block.
    // Forgetting the block makes quadraExit check it again.
    m_ultimoQuarteirao.clear();
    qint64 numero = 0;
    if (!chaveInteira(texto, &numero)) {
        m_boletim->setFocus();
        return false;
    }
    QVariantMap boletim;
    if (!executa([&] { boletim = leBoletimAtividade(numero); })) {
        m_boletim->setFocus();
        return false;
    }
    if (boletim.isEmpty()) {
        m_boletim->setFocus();
        ui::dialogs().plain(QStringLiteral("Número do Boletim não Cadastrado"), {}, this);
        return false;
    }
    // District numbers compared: "0" of a central bulletin is "0000" of the login.
    if (!boletimDoUsuario(boletim.value(QStringLiteral("nridedis")).toInt())) {
        bitAtualizar->setEnabled(false);
        ui::dialogs().plain(QStringLiteral("Boletim não Pertence ao Distrito Sanitário"), {}, this);
        m_boletim->setFocus();
        m_boletim->clear();
        return false;
    }
    if (!executa([&] { mostraBoletimAtividade(boletim); }))
        return false;
    // Remembered only after the header was filled, so a failed load is tried again at the next
    // exit.
    m_ultimoBoletim = texto;
    if (!ModoCadastro().isNull())
        bitAtualizar->setEnabled(true);
    return true;
}

void TfrmAtividadeCampo::quadraExit()
{
    if (saidaIsenta())
        return;
    if (m_quadra->text().trimmed().isEmpty()) {
        ui::dialogs().plain(m_mensagens.quadraVazia, {}, this);
        m_quadra->setFocus();
        return;
    }
    // Formatted before the comparison, so that another way of typing the remembered block still
    // matches it.
    m_quadra->setText(territory::FormataQuadra(m_quadra->text()));
    if (m_quadra->text() == m_ultimoQuarteirao)
        return;
    const QuarteiraoConcluido quarteiroes(db());
    bool concluido = false;
    bool cadastrado = false;
    QuarteiraoConcluido::Chave chave;
    if (!executa([&] {
            chave = chaveQuarteirao();
            concluido = quarteiroes.existe(chave);
            // Registration is looked up only for a block that is not completed.
            if (!concluido)
                cadastrado = quarteiroes.cadastrado(chave.area, chave.quadra);
        }))
        return;
    if (!concluido) {
        // Screens read this flag when they validate, since the refused text is still in the field.
        m_quarteiraoInvalido = !cadastrado;
        if (!cadastrado) {
            ui::dialogs().plain(QStringLiteral("Nº do Quarteirão não Cadastrado nesta Área de Abrangência"), {},
                                      this);
            m_quadra->setFocus();
            m_ultimoQuarteirao.clear();
        }
        return;
    }
    // Yes reopens the block at once, apart from the saving of the property.
    if (ui::dialogs().confirm(m_mensagens.perguntaConcluido, ui::Yes | ui::No, ui::Yes, {}, this) == ui::Yes)
        executa([&] { quarteiroes.reabre(chave); });
    else
        focoQuarteiraoMantido()->setFocus();
}

void TfrmAtividadeCampo::cbbConcluiuExit()
{
    // Cancelar and Finalizar leave the mode, unless the screen asks whatever
    // the focus goes to.
    if (!m_mensagens.concluiuSempre && saidaIsenta())
        return;
    if (m_concluiu->currentIndex() < 0) {
        ui::dialogs().plain(QStringLiteral("Selecione uma opção para o campo \"Concluiu Quarteirão\"."), {},
                                  this);
        m_concluiu->setFocus();
    }
}

} // namespace murva::entomology

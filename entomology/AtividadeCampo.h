#pragma once
// What the survey and the treatment field-activity screens share: the
// bulletin field, whose exit loads a bulletin once and guards its district;
// the block field, whose exit checks the typed block against the completed
// and the registered blocks of the bulletin's area; the "Concluiu
// Quateirão" list; and the bulletin and block remembered between properties.
#include "entomology/BoletimLarvario.h"
#include "shell/CadastroPadrao.h"

namespace murva::entomology {

class TfrmAtividadeCampo : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    struct Mensagens {
        QString quadraVazia;        // the block left empty
        QString perguntaConcluido;  // the block typed is completed: reopen it?
        // The "Concluiu Quateirão" list is asked for whatever control takes
        // the focus, Cancelar and Finalizar included (the survey's screen).
        bool concluiuSempre = false;
    };

    void cbbConcluiuExit();
    bool quarteiraoInvalido() const { return m_quarteiraoInvalido; }

protected:
    TfrmAtividadeCampo(Configuracao configuracao, Mensagens mensagens, QWidget *parent, QSqlDatabase db);

    // The bulletin, block and completed-block controls of the screen; the
    // mode buttons then remember bulletin and block as they enable the fields.
    void campos(QLineEdit *boletim, QLineEdit *quadra, QComboBox *concluiu);

    // The screen's bulletin of the current survey or treatment (empty when
    // there is none), and how it goes into the header.
    virtual QVariantMap leBoletimAtividade(qint64 numero) = 0;
    virtual void mostraBoletimAtividade(const QVariantMap &boletim) = 0;
    // The completed-block key of the typed block.
    virtual QuarteiraoConcluido::Chave chaveQuarteirao() const = 0;
    // Where the focus goes when a completed block is kept.
    virtual QWidget *focoQuarteiraoMantido() const;

    // Leaving the bulletin field: true when a bulletin of the user stands in
    // the header (loaded now, or the one already there).
    bool boletimAceito();
    void quadraExit();
    // Remembers bulletin and block, then enables the mode's fields.
    void habilita();
    // After a property saved: with its block completed, the next property
    // starts a new block.
    void lembraAposGravar(bool quadraConcluida);

    QString m_ultimoBoletim;
    QString m_ultimoQuarteirao;
    bool m_quarteiraoInvalido = false;

private:
    Mensagens m_mensagens;
    QLineEdit *m_boletim = nullptr;
    QLineEdit *m_quadra = nullptr;
    QComboBox *m_concluiu = nullptr;
};

} // namespace murva::entomology

#pragma once
// The record-maintenance template of the screen-coded registers: a row of
// mode buttons, a key field whose exit loads the record, one OK button that
// includes, changes, deletes or queries by the mode, Cancelar and Finalizar,
// and Enter and arrow-key navigation. A screen adds its own fields, SQL,
// rules and messages through the hooks below; the flow is the template's.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QVariantMap>
#include <functional>
#include <stdexcept>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace murva::shell {

class TfrmCadastroPadrao : public QDialog {
    Q_OBJECT
public:
    // How the template is set up for one screen.
    struct Configuracao {
        QString modos = QStringLiteral("iaec");   // the modes the screen offers
        QString legendaOk = QStringLiteral("OK"); // design caption of bitAtualizar
        QString legendaCancelar = QStringLiteral("Cancelar");
        QString legendaFinalizar = QStringLiteral("Finalizar");
        bool sairNoModo = false;      // bitSair stays enabled inside a mode
        bool chaveAtribuida = true;   // the program numbers new records
        bool mostraNumero = true;     // each try's number shown in the key field
        QString anuncioNumero;        // "Nº do Depósito: ": announced after an insert
        QString msgChaveInvalida;     // empty key in Incluir (typed keys)
        QString msgJaCadastrado;      // the typed key exists, in Incluir
        QString msgNaoCadastrado;     // the key does not exist, other modes
    };

    // Where the highest key so far is read from: the last row in the key's
    // order, or the key's maximum. Either gives 0 on an empty table.
    enum class LeituraChave { UltimaLinha, Maximo };

    TfrmCadastroPadrao(Configuracao configuracao, QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmCadastroPadrao() override;

    QPushButton *bitIncluir;
    QPushButton *bitAlterar;
    QPushButton *bitExcluir;
    QPushButton *bitConsultar;
    QPushButton *bitAjuda;
    QPushButton *bitSair;
    QPushButton *bitAtualizar;
    QPushButton *bitCancelar;
    QPushButton *bitFinalizar;

    // The mode character: 'i', 'a', 'e', 'c'; a null character before the
    // first mode button of the run.
    QChar ModoCadastro() const;
    // The kept key (ChaveGuardada). Mode and key are kept per screen class
    // for the whole run of the program: they survive closing and reopening.
    QString ChaveGuardada() const;

    void bitIncluirClick();
    void bitAlterarClick();
    void bitExcluirClick();
    void bitConsultarClick();
    void bitAjudaClick() {}
    void bitSairClick();
    void bitAtualizarClick();
    virtual void bitCancelarClick();
    virtual void bitFinalizarClick();

    // The template's routines.
    void TeclaNavegacao(QWidget *control, int key);
    void HabilitaCampos();
    void DesabilitaCampos();
    void GuardaChave();
    void RestauraChave();
    void DesabilitaModos();
    void HabilitaModos();
    void LimpaCampos();
    virtual bool ValidaCampos() = 0;
    bool IncluiRegistro();
    bool AlteraRegistro();
    bool ExcluiRegistro();
    // What OK does in Consultar on the screens that have it; by default
    // nothing: the record stays shown.
    virtual void ConsultaRegistro() {}

    // The key field's exit: loads the record by the key.
    virtual void campoChaveExit();
    // Whether a record is on the screen (loaded by its key or picked in the
    // description's lookup).
    bool registroExibido() const { return m_exibido; }

    // Called with each number ProximoNumero is about to insert (a seam for
    // watching the numbering; nothing in the program needs it).
    std::function<void(qint64 numero)> antesDaTentativa;

protected:
    // The screen's fields go here, between the mode buttons and OK.
    QVBoxLayout *layCampos;

    // The key field; leaving it loads the record.
    void setCampoChave(QLineEdit *edit);
    void setCampoDescricao(QWidget *edit) { m_descricao = edit; }
    QLineEdit *campoChave() const { return m_chave; }
    QWidget *campoDescricao() const { return m_descricao; }
    QSqlDatabase db() const;
    const Configuracao &configuracao() const { return m_config; }

    // Fields the mode enables, in focus order.
    virtual QList<QWidget *> camposDoModo(QChar modo) const = 0;
    // The field focused when the mode's fields are enabled: by default the
    // first of them; null leaves the focus where it is.
    virtual QWidget *focoDoModo(QChar modo) const;
    // The field focused after an insert, for the next record: by default
    // that of the insert mode.
    virtual QWidget *focoAposInclusao() const { return focoDoModo(QLatin1Char('i')); }
    // Fields Finalizar disables: by default the key and the description.
    virtual QList<QWidget *> camposDesabilitados() const;
    // Empties the screen's fields.
    virtual void limpaCampos() = 0;
    // The record of the key (columns in lower case), empty when there is
    // none; and how its columns go into the fields. Throw db::DbError.
    virtual QVariantMap leRegistro(qint64 chave) = 0;
    virtual void mostraRegistro(const QVariantMap &registro) = 0;
    // The key was not found (the message follows).
    virtual void registroAusente() {}
    // The writes; insert returns the key it used. Throw db::DbError.
    virtual qint64 insereRegistro() = 0;
    virtual void alteraRegistro(qint64 chave) = 0;
    virtual void excluiRegistro(qint64 chave) = 0;
    // A delete the screen refuses (with its message); true lets it go on.
    virtual bool exclusaoPermitida(qint64 chave);
    // The record on the screen becomes the current one of the work context
    // (after a successful insert or change, or OK on a shown record in
    // Consultar). The fields still hold the record.
    virtual void tornaCorrente(const QString &chave);

    // The next-number rule: reads the highest key, then inserts under it + 1,
    // trying the following numbers while another user took the number first.
    // scope narrows the rows to a parent's (SQL from the code, values bound).
    qint64 ProximoNumero(const QString &tabela, const QString &coluna, LeituraChave leitura,
                         const std::function<void(qint64 numero)> &insere, const QString &escopo = {},
                         const QVariantMap &valores = {});

    // Enter and Down move to the next field, Up to the previous one (combo
    // boxes keep their arrows) on these controls.
    void navegacao(const QList<QWidget *> &campos);
    // Runs the handler when the field is left, unless the focus goes to
    // Cancelar, Finalizar or a further exempted control.
    void aoSair(QWidget *campo, std::function<void()> handler);
    void isentaSaida(QWidget *destino) { m_isentos.append(destino); }
    // Whether the focus is going to a control that skips the exit checks.
    bool saidaIsenta() const;

    // The key text as an integer; a text that is not one shows the
    // conversion message, and false.
    bool chaveInteira(const QString &texto, qint64 *valor);
    // Conversions of typed text at save time: a text that is not a date or
    // a number fails the save with the platform's conversion message
    // (ErroConversao), which the template shows; nothing is written.
    static QDate converteData(const QString &texto);
    static double converteDecimal(const QString &texto);
    static qint64 converteInteiro(const QString &texto);
    // Marks a record as shown (a lookup pick does it).
    void marcaExibido() { m_exibido = true; }
    // An error box of the screen (a conversion that failed).
    void mostraErro(const QString &mensagem);

    // Empties edits and combo boxes (combos lose their selection).
    static void limpa(const QList<QWidget *> &campos);
    // A combo box of a list that also takes a typed text; disabled, empty.
    static QComboBox *comboLivre(const QString &nome, const QStringList &itens, QWidget *parent);
    // A failed rule of ValidaCampos: its message, the focus on the field, false.
    bool recusa(const QString &mensagem, QWidget *foco);
    // The one row of a statement (columns in lower case), empty when none.
    QVariantMap registroUnico(const QString &sql, const QVariantMap &valores);
    // Runs a write; a database or conversion error is shown, and false.
    bool executa(const std::function<void()> &escrita);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Estado {
        QChar modo;
        QString chave;
    };
    Estado &estado() const;
    void entraModo(QChar modo, const QString &legenda, bool guarda);
    void setLegendaOk(const QString &legenda);

    Configuracao m_config;
    QSqlDatabase m_db;
    QLineEdit *m_chave = nullptr;
    QWidget *m_descricao = nullptr;
    QList<QWidget *> m_navegacao;
    QHash<QWidget *, std::function<void()>> m_saidas;
    QList<QWidget *> m_isentos;
    bool m_exibido = false;
    bool m_emSaida = false;
    qint64 m_contador = 0;
};

// The text of a failed whole-number conversion, as the platform showed it.
QString mensagemInteiroInvalido(const QString &texto);

// A typed value that does not convert; what() is the message shown.
class ErroConversao : public std::runtime_error {
public:
    explicit ErroConversao(const QString &mensagem) : std::runtime_error(mensagem.toStdString()) {}
};

} // namespace murva::shell

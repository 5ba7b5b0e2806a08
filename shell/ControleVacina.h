#pragma once
// The check lists of the staff: which active staff members of the user's
// district got a vaccine in a year (menu command 020), and, sharing the
// frame, which attended a course (019). Each tick or untick is written on
// its own when the list is saved.
#include "shell/ShellWidgets.h"

#include <QDialog>
#include <QSqlDatabase>

class QAction;
class QCheckBox;
class QComboBox;
class QListView;
class QStackedWidget;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace murva::shell {

class TfrmControleLista : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleLista(QWidget *parent = nullptr);

    QToolBar *tlbPrincipal;
    QPushButton *btnOK;
    QCheckBox *chkSelecionarTodos;
    QTreeWidget *lvwUsuarios;   // "Nome", "Apelido", "Código", "Distrito"
    QListView *lvwVisao;        // the same entries as icons, a list or tiles
    QStackedWidget *stkVisao;   // shows one of the two
    PanelStatusBar *stbPrincipal;
    QAction *actGravar;
    QAction *actCancelar;
    QAction *actFechar;
    QMenu *popVisao;
    QAction *actIcones;
    QAction *actLista;
    QAction *actDetalhes;
    QAction *actLadoALado;

    // The views of the pop-up menu.
    enum class Visao { Icones, Lista, Detalhes, LadoALado };
    void setVisao(Visao visao);
    Visao visao() const { return m_visao; }

    void OK();
    void Gravar();
    void Cancelar();
    // Ticks or clears every entry, as a click on "Selecionar todos" does.
    void selecionarTodos(bool on);

protected:
    // The choice above the list: false, with its message, when incomplete.
    virtual bool escolhaValida() = 0;
    // The control rows of the chosen vaccine and year, or course.
    virtual QString table() const = 0;
    virtual QString keyColumn() const = 0;
    // The chosen values by column ("CodVacina", "Ano"); the columns come
    // from the code.
    virtual QVariantMap choiceValues() const = 0;
    virtual QString captionPrefix() const = 0;
    virtual void carregarEscolhas() = 0;

    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool temRegistro(const QSqlDatabase &db, const QVariant &cdauxsan, const QVariant &nridedis) const;
    void preencher();
    bool m_shown = false;
    Visao m_visao = Visao::Detalhes;
};

class TfrmUsuarioVacina : public TfrmControleLista {
    Q_OBJECT
public:
    explicit TfrmUsuarioVacina(QWidget *parent = nullptr);

    QComboBox *cbxVacina;   // "Vacina:"
    QComboBox *cbxAno;      // "Ano:"

protected:
    bool escolhaValida() override;
    QString table() const override { return QStringLiteral("UsuarioVacina"); }
    QString keyColumn() const override { return QStringLiteral("CodUsuarioVacina"); }
    QVariantMap choiceValues() const override;
    QString captionPrefix() const override { return QStringLiteral("Controle de Vacina - Usuário : "); }
    void carregarEscolhas() override;
    void keyPressEvent(QKeyEvent *event) override;
};

void abrirUsuarioVacina(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TfrmUsuarioVacina *frmUsuarioVacina = nullptr;

#pragma once
// "037 - Tramite de amostra.": the three trees of a district's samples in
// the current survey (laboratory/Tramite.h), and one dog's sample on demand.
#include "laboratory/Tramite.h"

#include <QDialog>

class QAction;
class QComboBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

// A dog's sample in a small rich-text window.
class TfrmTramiteDadosAnimal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTramiteDadosAnimal(QWidget *parent = nullptr);
    QTextEdit *redMemo;
};

class TfrmLabMovimentacaoAmostra : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLabMovimentacaoAmostra(QWidget *parent = nullptr);

    // Node kind and key of the tree items.
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int ImageRole = Qt::UserRole + 2;
    // A bulletin's own district (its samples are taken with it).
    static constexpr int DistrictRole = Qt::UserRole + 3;

    QTabWidget *pgcPrincipal;
    QTreeWidget *tvwDistrito;
    QTreeWidget *tvwLaboratorio;
    QTreeWidget *tvwDistrito2;
    QComboBox *cbbDistrito;
    QComboBox *cbbMesColeta;
    QPushButton *btnOK;
    QPushButton *btnFechar;
    QProgressBar *pgbProgresso;
    QMenu *popArvore;
    QAction *actMostrarAnimal;
    shell::PanelStatusBar *stbPrincipal;

    int distritoSelecionado() const { return m_distrito; }
    std::optional<PeriodoColeta> periodo() const { return m_periodo; }

    void btnOKClick();
    void MostrarAnimal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void escolherDistrito();
    void preencher(QTreeWidget *tree, const NoTramite &raiz);
    // A protocol's bulletins or a bulletin's samples, built when the user
    // opens it.
    void abrirNo(QTreeWidget *tree, QTreeWidgetItem *item);

    int m_distrito = 0;
    std::optional<PeriodoColeta> m_periodo;
    QString m_codAmostra;
    int m_numinca = 0; // the survey of the trees shown
};

inline TfrmLabMovimentacaoAmostra *frmLabMovimentacaoAmostra = nullptr;
inline TfrmTramiteDadosAnimal *frmTramiteDadosAnimal = nullptr;

} // namespace murva::laboratory

#pragma once
// "031 - Protocolo": a district packs bulletins of the current survey, with
// all their samples, into a protocol charged to one of three quota months.
#include "canine/Protocolo.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace murva::shell {
class RadioGroup;
}

namespace murva::canine {

class TfrmDistritoProtocolo2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDistritoProtocolo2(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QComboBox *cbxMaterial;
    QLineEdit *mskPrevEntrega;
    QComboBox *cbxCategoria;
    QLineEdit *edtAmostra;
    QTreeWidget *tvwDisponivel;
    QTreeWidget *tvwPacote;
    shell::RadioGroup *rdgUsoCota;
    QPlainTextEdit *memResumo;
    QPushButton *btnPesquisar;
    QPushButton *btnParaPacote;
    QPushButton *btnParaDisponivel;
    QPushButton *btnLimpar;
    QPushButton *btnGerar;
    QPushButton *btnExcluir;
    QPushButton *btnImprimir;
    QPushButton *btnSair;

    // The server's date by default; tests set another day.
    std::function<QDate()> hoje;

    void Pesquisar();
    void ParaPacote();
    void ParaDisponivel();
    void Limpar();
    void Gerar();
    void ImprimirProtocolo();
    // The three quota months again (none chosen).
    void montarMesesCota();

    const QList<MesCota> &mesesCota() const { return m_meses; }
    // B and N of the package.
    int boletinsNoPacote() const;
    int amostrasNoPacote() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidgetItem *noBoletim(int numboletim, const QList<AmostraBoletim> &amostras);
    static int numeroDoNo(const QTreeWidgetItem *item);
    static bool ehBoletim(const QTreeWidgetItem *item);
    QList<int> boletinsDoPacote() const;
    const MesCota *mesEscolhido() const;
    FiltroProtocolo filtro() const;

    QSqlDatabase m_db;
    QList<MesCota> m_meses;
    bool m_mostrado = false;
};

inline TfrmDistritoProtocolo2 *frmDistritoProtocolo2 = nullptr;

} // namespace murva::canine

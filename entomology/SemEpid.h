#pragma once
// The epidemiological-week calendar (601): the weeks of a year are typed in
// here and listed by year. Only Incluir and Consultar.
#include "shell/CadastroPadrao.h"

class QGroupBox;
class QStandardItemModel;
class QTableView;

namespace murva::entomology {

class TfrmSemEpid : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmSemEpid(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmSemEpid() override;

    QLineEdit *edtnrideano;
    QLineEdit *edtnridesep;
    QLineEdit *edtdtinisep;
    QLineEdit *edtdtfimsep;
    QLineEdit *edtdsidesep;
    QTableView *dbgSemana;

    bool ValidaCampos() override { return true; }
    void bitCancelarClick() override;
    void bitFinalizarClick() override;
    void edtnrideanoExit();

    // The weeks listed (the screen's queSemana), one row each.
    int semanasListadas() const;
    QString semanaListada(int row, int column) const;

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    QList<QWidget *> camposDesabilitados() const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64) override { return {}; }
    void mostraRegistro(const QVariantMap &) override {}
    qint64 insereRegistro() override;
    void alteraRegistro(qint64) override {}
    void excluiRegistro(qint64) override {}

private:
    // Lists the year's weeks; false when the year is not a number.
    bool listaAno(const QString &ano);
    void fechaLista();
    QStandardItemModel *queSemana;
};

void abrirSemEpid(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmSemEpid *frmSemEpid = nullptr;

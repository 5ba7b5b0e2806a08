#pragma once
#include "platform/report/Report.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace murva::spraying {

// The choices of the typist production report ROI02. An operation or a
// district that is empty stands for "Todos".
struct SelecaoROI02 {
    QString operacaoTexto = QStringLiteral("Todos");
    QVariant operacao;   // num_idto_oper, null for all
    QString distritoTexto = QStringLiteral("Todos");
    QVariant distrito;   // nridedis, null for all
    QDate inicio, fim;   // typing dates, both days whole
};

// One row per bulletin typed in the period, under every operation chosen (an
// operation without such bulletins keeps one empty row), with the typist's
// and the changer's names of the bulletin's district and its item count.
report::Rows dadosROI02(const QSqlDatabase &db, const SelecaoROI02 &s);
// The report "Módulo de Borrifação - Produção do digitador" over those rows.
void montaROI02(report::Report &rep, const QSqlDatabase &db, const SelecaoROI02 &s);

// "Seleção de relatório." (menu 551).
class TfrmSelBorGeral : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelBorGeral(QWidget *parent = nullptr, QSqlDatabase db = {});

    QComboBox *cbbOperacao;
    QComboBox *cbbDistrito;
    QDateEdit *dttDataInicio;
    QDateEdit *dttDataFim;
    QPushButton *btnVisualizar;
    QPushButton *btnCancelar;

    SelecaoROI02 selecao() const;
    void visualizar();

private:
    QSqlDatabase m_db;
};

void abrirSelBorGeral(QWidget *parent);

} // namespace murva::spraying

#pragma once
// The courses and trainings of the staff (table Curso): menu command 009.
#include "shell/Vacina.h"

namespace murva::shell {

class TfrmCurso : public TfrmCadastroGrade {
    Q_OBJECT
public:
    explicit TfrmCurso(QWidget *parent = nullptr);

    QLineEdit *edtCodCurso;
    QLineEdit *edtNome;
    QLineEdit *edtDtInicio;
    QLineEdit *edtDtFim;
    QLineEdit *edtDescricao;

protected:
    QString captionPrefix() const override { return QStringLiteral("Cursos e Treinamentos - Usuário : "); }
    bool podeExcluir() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void abrirCurso(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TfrmCurso *frmCurso = nullptr;

#pragma once
// Which active staff members of the user's district attended a course:
// menu command 019.
#include "shell/ControleVacina.h"

namespace murva::shell {

class TfrmUsuarioCurso : public TfrmControleLista {
    Q_OBJECT
public:
    explicit TfrmUsuarioCurso(QWidget *parent = nullptr);

    QComboBox *cbxCurso;   // "Curso:"

protected:
    bool escolhaValida() override;
    QString table() const override { return QStringLiteral("UsuarioCurso"); }
    QString keyColumn() const override { return QStringLiteral("CodUsuarioCurso"); }
    QVariantMap choiceValues() const override;
    QString captionPrefix() const override { return QStringLiteral("Curos e Treinamento - Usuário : "); }
    void carregarEscolhas() override;
};

void abrirUsuarioCurso(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TfrmUsuarioCurso *frmUsuarioCurso = nullptr;

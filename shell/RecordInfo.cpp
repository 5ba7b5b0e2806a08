#include "platform/ui/OkButton.h"
#include "shell/RecordInfo.h"

#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/ModalRunner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace murva::shell {

namespace {

QVariant field(const QSqlRecord &record, const QString &name)
{
    const int i = record.indexOf(name); // case-insensitive: PostgreSQL folds names
    return i < 0 ? QVariant() : record.value(i);
}

bool hasCode(const QVariant &code)
{
    return !code.isNull() && !code.toString().trimmed().isEmpty();
}

QString userName(const QSqlDatabase &db, const QVariant &code)
{
    bool ok = false;
    const int c = code.toString().trimmed().toInt(&ok);
    if (ok) {
        // The popup only informs: a lookup that fails shows the code.
        try {
            const QVariant name = db::scalar(
                db, QStringLiteral("select nmauxsan from qe701006 where cdauxsan = :cdauxsan order by nridedis LIMIT 1"),
                {{QStringLiteral("cdauxsan"), c}});
            if (!name.toString().trimmed().isEmpty())
                return name.toString().trimmed();
        } catch (const db::DbError &e) {
            db::logDbError(e);
        }
    }
    return code.toString().trimmed();
}

QString when(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? sys::formatDateTime(dt) : v.toString();
}

} // namespace

RecordStamps RecordStamps::fromRecord(const QSqlRecord &record)
{
    return {field(record, QStringLiteral("InseridoPor")), field(record, QStringLiteral("InseridoEm")),
            field(record, QStringLiteral("ModificadoPor")), field(record, QStringLiteral("ModificadoEm"))};
}

TfrmInformacoesRegistro::TfrmInformacoesRegistro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInformacoesRegistro"));
    setWindowTitle(QStringLiteral("Informações do Registro"));

    grpInformacoes = new QGroupBox(QStringLiteral("Informações"), this);
    grpInformacoes->setObjectName(QStringLiteral("grpInformacoes"));
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, grpInformacoes);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblCriadoPor = label("lblCriadoPor", QStringLiteral("Criado por : "));
    lblCriadoEm = label("lblCriadoEm", QStringLiteral("Criado Em :"));
    lblAlteradoPor = label("lblAlteradoPor", QStringLiteral("Alterado por : "));
    lblAlteradoEm = label("lblAlteradoEm", QStringLiteral("Alterado em :"));
    lblInseridoPor = label("lblInseridoPor", {});
    lblInseridoEm = label("lblInseridoEm", {});
    lblModificadoPor = label("lblModificadoPor", {});
    lblModificadoEm = label("lblModificadoEm", {});

    auto *grid = new QGridLayout(grpInformacoes);
    grid->addWidget(lblCriadoPor, 0, 0);
    grid->addWidget(lblInseridoPor, 0, 1);
    grid->addWidget(lblCriadoEm, 1, 0);
    grid->addWidget(lblInseridoEm, 1, 1);
    grid->addWidget(lblAlteradoPor, 2, 0);
    grid->addWidget(lblModificadoPor, 2, 1);
    grid->addWidget(lblAlteradoEm, 3, 0);
    grid->addWidget(lblModificadoEm, 3, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpInformacoes);
    btnOK = ui::addOkButtonRow(this, layout);
    setMinimumWidth(380);
}

void TfrmInformacoesRegistro::preencher(const RecordStamps &stamps, const QSqlDatabase &db)
{
    auto pair = [&db](QLabel *who, QLabel *at, const QVariant &code, const QVariant &time) {
        const bool shown = hasCode(code);
        who->setText(shown ? userName(db, code) : QString());
        at->setText(shown ? when(time) : QString());
        who->setVisible(shown);
        at->setVisible(shown);
    };
    pair(lblInseridoPor, lblInseridoEm, stamps.inseridoPor, stamps.inseridoEm);
    pair(lblModificadoPor, lblModificadoEm, stamps.modificadoPor, stamps.modificadoEm);
}

void mostrarInformacoesRegistro(const RecordStamps &stamps, QWidget *parent, const QSqlDatabase &db)
{
    TfrmInformacoesRegistro form(parent);
    form.preencher(stamps, db);
    frmInformacoesRegistro = &form;
    ui::execModal(form);
    frmInformacoesRegistro = nullptr;
}

} // namespace murva::shell

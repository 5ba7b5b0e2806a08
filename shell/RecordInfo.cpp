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
    const QString name = nomeDoUsuario(db, code);
    return name.isEmpty() ? code.toString().trimmed() : name;
}

QString when(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? sys::formatDateTime(dt) : v.toString();
}

} // namespace

QString nomeDoUsuario(const QSqlDatabase &db, const QVariant &codigo, const QVariant &distrito)
{
    bool ok = false;
    const qint64 c = codigo.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    QString sql = QStringLiteral("select nmauxsan from qe701006 where cdauxsan = :cdauxsan");
    QVariantMap binds{{QStringLiteral("cdauxsan"), c}};
    if (hasCode(distrito)) {
        sql += QStringLiteral(" and nridedis = :nridedis");
        binds.insert(QStringLiteral("nridedis"), distrito.toString().trimmed().toLongLong());
    }
    try {
        return db::trimmed(db::scalar(db, sql + QStringLiteral(" order by nridedis LIMIT 1"), binds));
    } catch (const db::DbError &e) {
        db::logDbError(e);
        return {};
    }
}

QString textoInformacoes(const RecordStamps &stamps, const QVariant &distrito, const QSqlDatabase &db)
{
    const auto inserido = [&] {
        return QStringLiteral("Registro inserido pelo usuário,") + nomeDoUsuario(db, stamps.inseridoPor, distrito)
               + QStringLiteral(" na data ") + sys::formatDateTime(stamps.inseridoEm.toDateTime());
    };
    if (hasCode(stamps.modificadoPor))
        return inserido() + QStringLiteral(". \rAlterado pelo usuário, ")
               + nomeDoUsuario(db, stamps.modificadoPor, distrito) + QStringLiteral(" na data ")
               + sys::formatDateTime(stamps.modificadoEm.toDateTime());
    return hasCode(stamps.inseridoPor) ? inserido() : QString();
}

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

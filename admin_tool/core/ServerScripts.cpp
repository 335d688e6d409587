#include "admin_tool/core/ServerScripts.h"

#include <QFileInfo>

#include "foundation/core/console.h"

namespace
{

// The script of an action and what the user is told about it.
struct ScriptTexts {
    QString fileName;
    QString done;   // when the script succeeded without a word
    QString failed; // when it failed without a word, or could not run
};

ScriptTexts textsOf(ServerAction action)
{
    switch (action) {
    case ServerAction::Start:
        return {QStringLiteral("MySQLStart.sh"), QStringLiteral("پایگاه داده راه اندازی شد."),
                QStringLiteral("راه اندازی پایگاه داده انجام نشد.")};
    case ServerAction::Stop:
        return {QStringLiteral("MySQLStop.sh"), QStringLiteral("پایگاه داده خاموش شد."),
                QStringLiteral("خاموش کردن پایگاه داده انجام نشد.")};
    case ServerAction::Restart:
        break;
    }
    return {QStringLiteral("MySQLRestart.sh"), QStringLiteral("پایگاه داده دوباره راه اندازی شد."),
            QStringLiteral("راه اندازی دوباره پایگاه داده انجام نشد.")};
}

} // namespace

QString ServerScriptFileName(ServerAction action)
{
    return textsOf(action).fileName;
}

TaskOutcome RunServerScript(const QString &installDir, ServerAction action)
{
    const ScriptTexts texts = textsOf(action);
    const QString script = installDir + texts.fileName;
    if (!QFileInfo(script).isFile())
        return {false, texts.failed + QLatin1Char('\n') + QStringLiteral("فایل \"%1\" پیدا نشد.").arg(texts.fileName)};

    const ConsoleResult result = RunConsoleCommand(script, {}, installDir);
    const QString said = result.output.trimmed();
    if (result.succeeded())
        return {true, said.isEmpty() ? texts.done : said};
    if (!result.started)
        return {false, texts.failed + QLatin1Char('\n') + QStringLiteral("فایل \"%1\" اجرا نشد.").arg(texts.fileName)};
    // The script's own first line already says what failed; a script that said nothing gets ours.
    return {false, said.isEmpty() ? texts.failed : said};
}

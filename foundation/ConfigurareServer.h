#pragma once

// The "configure" verb the servers share: the database connection of the server computer (the
// local machine's values under ZR_REGISTRY_ROOT), as the admin tool writes them. Passwords come
// from environment variables, never from the command line.
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace zr {

struct TVerbConfigurare {
    // The mobile server also takes "--device-password-env VAR": the devices' shared password.
    bool ParolaDispozitive = false;
};

// Lists the verb in the program's --help.
void AdaugaVerbConfigurareLaAjutor(QCommandLineParser& AParser, const TVerbConfigurare& AVerb);
// The exit code when the program's first argument is "configure", none otherwise.
std::optional<int> ExecutaVerbConfigurare(const QStringList& AArgumente, const TVerbConfigurare& AVerb);

} // namespace zr

// zr_schema: creates the design program's database and the product database for tests and
// demos, or prints their DDL. See tools/schema/SchemaCommand.h.
#include "tools/schema/SchemaCommand.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the SQL drivers are plug-ins found through the application
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return zr::schema::runSchemaCommand(args, out, err);
}

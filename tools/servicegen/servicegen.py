#!/usr/bin/env python3
"""Writes a service's pair (Super_S and S) from its schema as two headers and a source.

A schema is a text file named after its service, S.service: comment lines start with '#', the
first comment line describes the service, and every other line is one setting, a key and its value:

    base         main or second: which of the content server's addresses the path follows
    path         the service's path on that server, starting with '/'
    argument     the one argument's name and its type (String or int)
    elementPath  the element path into the reply ("/" or "/::channel/::item")
    resultType   the record made from the element at the path (the reply holds one record), or
    resultElementType  the record made from each element at the path (an ordered collection)

The service's folder is its name in lower case: services/<folder>/Super_S.h, Super_S.cpp and S.h.
The shared construction stays in services/GeneratedService.

Usage: servicegen.py SCHEMA OUT_DIR
"""

import re
import sys
from pathlib import Path

COLUMNS = 110
INDENT = "    "
KEYS = ("base", "path", "argument", "elementPath", "resultType", "resultElementType")
ARGUMENT_TYPES = {"String": "const QString &", "int": "int"}
BASES = {"main": "Main", "second": "Second"}
IDENTIFIER = re.compile(r"[A-Za-z][A-Za-z0-9_]*$")


class SchemaError(Exception):
    pass


def read_schema(path):
    name = path.stem
    if path.suffix != ".service" or not IDENTIFIER.match(name) or name.startswith("Super_"):
        raise SchemaError(f"{path}: the file name must be the service's name, S.service")
    description = None
    settings = {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        line = raw.strip()
        where = f"{path}:{number}"
        if line.startswith("#"):
            text = line[1:].strip()
            if description is None and text:
                description = text
            continue
        if not line:
            continue
        key, _, value = line.partition(" ")
        value = value.strip()
        if key not in KEYS:
            raise SchemaError(f"{where}: the key must be one of {', '.join(KEYS)}")
        if key in settings:
            raise SchemaError(f"{where}: '{key}' is given twice")
        if not value:
            raise SchemaError(f"{where}: '{key}' has no value")
        settings[key] = (value, where)
    for key in ("base", "path", "argument", "elementPath"):
        if key not in settings:
            raise SchemaError(f"{path}: '{key}' is missing")
    if ("resultType" in settings) == ("resultElementType" in settings):
        raise SchemaError(f"{path}: give either resultType or resultElementType")
    if description is None:
        raise SchemaError(f"{path}: the first comment line describes the service")

    base, where = settings["base"]
    if base not in BASES:
        raise SchemaError(f"{where}: base must be main or second")
    service_path, where = settings["path"]
    if not service_path.startswith("/") or '"' in service_path or "\\" in service_path:
        raise SchemaError(f"{where}: the path starts with '/' and holds no quote or backslash")
    argument, where = settings["argument"]
    parts = argument.split()
    if len(parts) != 2 or not IDENTIFIER.match(parts[0]) or parts[1] not in ARGUMENT_TYPES:
        raise SchemaError(f"{where}: expected the argument's name and its type, String or int")
    element_path, where = settings["elementPath"]
    if not element_path.startswith("/") or '"' in element_path or "\\" in element_path:
        raise SchemaError(f"{where}: the element path starts with '/' and holds no quote or backslash")
    one = "resultType" in settings
    record, where = settings["resultType" if one else "resultElementType"]
    if not IDENTIFIER.match(record):
        raise SchemaError(f"{where}: '{record}' is not a record class")
    return {
        "name": name,
        "folder": name.lower(),
        "description": description,
        "base": base,
        "path": service_path,
        "argument": parts[0],
        "argumentType": parts[1],
        "elementPath": element_path,
        "record": record,
        "one": one,
    }


def comment(text, indent=""):
    """Wraps a comment as clang-format leaves it."""
    lines, line = [], indent + "//"
    for word in text.split():
        if len(line) + 1 + len(word) > COLUMNS and line != indent + "//":
            lines.append(line)
            line = indent + "//"
        line += " " + word
    lines.append(line)
    return "\n".join(lines) + "\n"


def what(s):
    server = "<main>" if s["base"] == "main" else "<second>"
    query = "N" if s["argumentType"] == "int" else "TEXT"
    if s["one"]:
        mapped = f"the element at {s['elementPath']} mapped onto one {s['record']}"
    else:
        mapped = f"every {s['elementPath']} of the reply mapped onto a {s['record']}, in an ordered collection"
    return f"GET {server}{s['path']}?{s['argument']}={query}, {mapped}."


def super_header(s, schema):
    n = s["name"]
    argtype = ARGUMENT_TYPES[s["argumentType"]]
    space = "" if argtype.endswith("&") else " "
    return (
        "#pragma once\n"
        + comment(f"Generated from {schema}: the base of {n}. {what(s)}")
        + "\n"
        '#include "services/GeneratedService.h"\n'
        "\n"
        f"class Super_{n} : public GeneratedService {{\n"
        "public:\n"
        f"{INDENT}explicit Super_{n}(const ServiceContext &context);\n"
        "\n"
        f"{INDENT}// Sends \"getData\" with its one argument; the token comes back at once.\n"
        f"{INDENT}platform::rpc::AsyncTokenPtr getData({argtype}{space}{s['argument']});\n"
        "\n"
        "private:\n"
        f"{INDENT}static const std::shared_ptr<const platform::rpc::XmlReplyFilter> serializer0;\n"
        "};\n"
    )


def super_source(s, schema):
    n = s["name"]
    record_class = f"&{s['record']}::staticRecordClass()"
    fields = [
        ("base", f"GeneratedOperation::Base::{BASES[s['base']]}"),
        ("path", f'QStringLiteral("{s["path"]}")'),
        ("argumentName", f'QStringLiteral("{s["argument"]}")'),
        ("xPath", f'QStringLiteral("{s["elementPath"]}")'),
        ("resultType" if s["one"] else "resultElementType", record_class),
    ]
    argtype = ARGUMENT_TYPES[s["argumentType"]]
    space = "" if argtype.endswith("&") else " "
    return (
        comment(f"Generated from {schema}.")
        + f'#include "services/{s["folder"]}/Super_{n}.h"\n'
        "\n"
        f'#include "valueObjects/{s["record"]}.h"\n'
        "\n"
        + "namespace {\n"
        "\n"
        "const GeneratedOperation &operation()\n"
        "{\n"
        f"{INDENT}static const GeneratedOperation op{{\n"
        + "".join(f"{INDENT * 2}.{k} = {v},\n" for k, v in fields)
        + f"{INDENT}}};\n"
        f"{INDENT}return op;\n"
        "}\n"
        "\n"
        "} // namespace\n"
        "\n"
        + comment("One reply filter for the class, shared by every instance.")
        + f"const std::shared_ptr<const platform::rpc::XmlReplyFilter> Super_{n}::serializer0 =\n"
        f"{INDENT}std::make_shared<const platform::rpc::XmlReplyFilter>();\n"
        "\n"
        f"Super_{n}::Super_{n}(const ServiceContext &context)\n"
        f"{INDENT}: GeneratedService(context, operation(), serializer0)\n"
        "{\n"
        "}\n"
        "\n"
        f"platform::rpc::AsyncTokenPtr Super_{n}::getData({argtype}{space}{s['argument']})\n"
        "{\n"
        f"{INDENT}return sendGetData(platform::Value({s['argument']}));\n"
        "}\n"
    )


def service_header(s, schema):
    n = s["name"]
    return (
        "#pragma once\n"
        + comment(f"Generated from {schema}. {s['description']}")
        + "\n"
        f'#include "services/{s["folder"]}/Super_{n}.h"\n'
        "\n"
        f"class {n} : public Super_{n} {{\n"
        "public:\n"
        f"{INDENT}using Super_{n}::Super_{n};\n"
        "};\n"
    )


def write(path, text):
    """Writes only what changed, so that a rebuild recompiles only what a schema edit touched."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.write_text(text, encoding="utf-8")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    schema_path, out_dir = Path(argv[1]), Path(argv[2])
    try:
        s = read_schema(schema_path)
    except (OSError, UnicodeDecodeError, SchemaError) as e:
        print(f"servicegen: {e}", file=sys.stderr)
        return 1
    schema = f"services/{schema_path.name}"
    folder = out_dir / "services" / s["folder"]
    write(folder / f"Super_{s['name']}.h", super_header(s, schema))
    write(folder / f"Super_{s['name']}.cpp", super_source(s, schema))
    write(folder / f"{s['name']}.h", service_header(s, schema))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

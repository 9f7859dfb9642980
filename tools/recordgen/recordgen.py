#!/usr/bin/env python3
"""Writes a record's trio (Super_X, X, XEntityMetadata) from its schema as a header and a source.

A schema is a text file named after its record, X.schema: comment lines start with '#', the first
comment line describes the record, and every other line is one property in declaration order:

    name  capitalised  kind  type

kind is Text, Record or Collection; type is String or a record class (the record held, or a
collection's element). The generated members are thin: each hands its own fields to the engine in
platform/valueobjects (RecordBase, RecordMetadata), which does the work by property index.

The output is clang-format clean with the repository's .clang-format, so that compile errors and
debugger steps land on lines as readable as hand-written ones.

Usage: recordgen.py SCHEMA OUT_HEADER OUT_SOURCE
"""

import re
import sys
from dataclasses import dataclass
from pathlib import Path

COLUMNS = 110
INDENT = "    "
KINDS = ("Text", "Record", "Collection")
NS = "::platform::valueobjects::"


class SchemaError(Exception):
    pass


@dataclass
class Property:
    name: str
    cap: str
    kind: str
    type: str

    @property
    def index(self):
        return f"Index_{self.name}"

    @property
    def holds_record(self):
        return self.type != "String"

    @property
    def stored(self):
        """The type of the stored value, of the validation cache's value and of the getter."""
        if self.kind == "Text":
            return "std::optional<QString>"
        if self.kind == "Record":
            return f"std::shared_ptr<{self.type}>"
        return "::platform::CollectionPtr"

    @property
    def field(self):
        """The type of the field that holds the value: a text may still be in the mapped reply's block."""
        if self.kind == "Text":
            return f"{NS}TextField"
        return self.stored


@dataclass
class Schema:
    record: str
    description: str
    properties: list

    @property
    def held(self):
        """The record classes this record holds, each once, in property order."""
        out = []
        for p in self.properties:
            if p.holds_record and p.type not in out:
                out.append(p.type)
        return out


def read_schema(path):
    record = path.stem
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", record):
        raise SchemaError(f"{path}: the file name must be the record's name")
    description = None
    properties = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        text = line.strip()
        if not text:
            continue
        if text.startswith("#"):
            if description is None:
                description = text.lstrip("#").strip()
            continue
        where = f"{path}:{number}"
        fields = text.split()
        if len(fields) != 4:
            raise SchemaError(f"{where}: expected name, capitalised name, kind and type")
        name, cap, kind, type_ = fields
        if not re.fullmatch(r"[a-z][A-Za-z0-9_]*", name):
            raise SchemaError(f"{where}: '{name}' is not a property name")
        if cap != name[0].upper() + name[1:]:
            raise SchemaError(f"{where}: the capitalised name of '{name}' is '{name[0].upper() + name[1:]}'")
        if kind not in KINDS:
            raise SchemaError(f"{where}: kind must be one of {', '.join(KINDS)}")
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", type_):
            raise SchemaError(f"{where}: '{type_}' is not a type")
        if kind == "Text" and type_ != "String":
            raise SchemaError(f"{where}: a Text property has the type String")
        if kind == "Record" and type_ == "String":
            raise SchemaError(f"{where}: a Record property names the record class it holds")
        if type_ == record:
            raise SchemaError(f"{where}: a record cannot hold itself")
        if any(p.name == name for p in properties):
            raise SchemaError(f"{where}: '{name}' is declared twice")
        properties.append(Property(name, cap, kind, type_))
    if not properties:
        raise SchemaError(f"{path}: a record has at least one property")
    return Schema(record, description or f"The {record} record.", properties)


# ---- layout --------------------------------------------------------------------------------------
# Just enough of clang-format's rules for the shapes written here: calls whose arguments are
# packed after the opening parenthesis, and short in-class functions kept on one line.


def call(indent, head, args, tail=";"):
    """A call `head(args)tail` at the given indent, its arguments packed and aligned after '('."""
    one = f"{indent}{head}({', '.join(args)}){tail}"
    if len(one) <= COLUMNS:
        return [one]
    aligned = pack([f"{indent}{head}("], " " * len(f"{indent}{head}("), args, tail)
    # When packing after the parenthesis takes more lines, clang-format breaks right after it.
    broken = pack([f"{indent}{head}(", ""], indent + INDENT, args, tail)
    return aligned if len(aligned) <= len(broken) else broken


def pack(lines, continuation, args, tail):
    """Packs the arguments onto the last line and continuation lines, as many as fit on each."""
    lines = list(lines)
    if lines[-1] == "":
        lines[-1] = continuation
    for i, arg in enumerate(args):
        piece = arg + ("," if i + 1 < len(args) else f"){tail}")
        fresh = lines[-1].endswith("(") or lines[-1] == continuation
        if fresh:
            lines[-1] += piece
        elif len(lines[-1]) + 1 + len(piece) <= COLUMNS:
            lines[-1] += " " + piece
        else:
            lines.append(continuation + piece)
    return lines


def assignment(indent, left, right):
    """`left = right;`, broken after '=' when it does not fit."""
    one = f"{indent}{left} = {right};"
    if len(one) <= COLUMNS:
        return [one]
    return [f"{indent}{left} =", f"{indent}{INDENT}{right};"]


def inline_function(indent, signature, statements):
    """An in-class function: on one line when it fits, as clang-format keeps it."""
    body = " ".join(statements)
    one = f"{indent}{signature} {{ {body} }}"
    if len(one) <= COLUMNS and len(statements) == 1:
        return [one]
    return [f"{indent}{signature}", f"{indent}{{"] + [f"{indent}{INDENT}{s}" for s in statements] + [f"{indent}}}"]


def function(signature, body):
    """An out-of-line function: body is a list of lines already indented by one level."""
    return [signature, "{"] + body + ["}", ""]


def switch(cases, default_tail=None):
    """The body of a by-index function: one case a property, in property order."""
    lines = [f"{INDENT}switch (index) {{"]
    for label, statements in cases:
        lines.append(f"{INDENT}case {label}:")
        lines += [f"{INDENT * 2}{s}" for s in statements]
    lines += [f"{INDENT}default:", f"{INDENT * 2}break;", f"{INDENT}}}"]
    if default_tail:
        lines.append(f"{INDENT}{default_tail}")
    return lines


def comment(indent, text):
    """A comment wrapped at the column limit."""
    lines, current = [], indent + "//"
    for word in text.split():
        if len(current) + 1 + len(word) > COLUMNS and current != indent + "//":
            lines.append(current)
            current = indent + "//"
        current += " " + word
    lines.append(current)
    return lines


# ---- header ------------------------------------------------------------------------------------


def class_opening(s, declaration, description):
    """A class of the trio: its comment, its head and its friends, the other two and the runtime."""
    r = s.record
    trio = [f"Super_{r}", r, f"{r}EntityMetadata"]
    name = declaration.split()[1]
    out = comment("", description) + [f"{declaration} {{"]
    out += [f"{INDENT}friend class {other};" for other in trio if other != name]
    out.append(f"{INDENT}template <typename> friend struct {NS}Internal;")
    return out


def base_class(s):
    r = s.record
    i1, i2 = INDENT, INDENT * 2
    out = class_opening(s, f"class Super_{r} : public {NS}RecordBase",
                        f"Base of {r}: its fields, change events and cached required checks.")
    out += [
        f"{i1}using Event = ::platform::Event;",
        f"{i1}using Value = ::platform::Value;",
        f"{i1}using ValidationResults = {NS}ValidationResults;",
        "",
        "public:",
    ]
    enumerators = [p.index for p in s.properties] + ["PropertyCount"]
    one = f"{i1}enum PropertyIndex {{ {', '.join(enumerators)} }};"
    if len(one) <= COLUMNS:
        out.append(one)
    else:
        out += [f"{i1}enum PropertyIndex {{"] + [f"{i2}{e}," for e in enumerators[:-1]]
        out += [f"{i2}{enumerators[-1]}", f"{i1}}};"]
    out += [
        "",
        f"{i1}Super_{r}();",
        f"{i1}~Super_{r}() override;",
        f"{i1}Super_{r}(const Super_{r} &) = delete;",
        f"{i1}Super_{r} &operator=(const Super_{r} &) = delete;",
        "",
    ]
    out += inline_function(
        i1, f"[[nodiscard]] static const {NS}RecordClass &staticRecordClass()", ["return schema().recordClass;"]
    )
    out += [
        f"{i1}[[nodiscard]] std::shared_ptr<{r}EntityMetadata> _model() const;",
        f"{i1}void _model(std::shared_ptr<{r}EntityMetadata> model);",
        f"{i1}[[nodiscard]] Value propertyValue(int index) const override;",
        f"{i1}void setPropertyValue(int index, const Value &value) override;",
    ]
    if any(p.kind == "Text" for p in s.properties):
        out.append(f"{i1}void setPropertyText(int index, const {NS}BlockText &text) override;")
    for p in s.properties:
        out.append("")
        read = f"textOf(_internal_{p.name})" if p.kind == "Text" else f"_internal_{p.name}"
        out += inline_function(i1, f"[[nodiscard]] {p.stored} {p.name}() const", [f"return {read};"])
        if p.kind == "Collection":
            out += inline_function(
                i1,
                f"void {p.name}(const Value &value)",
                [f"storeCollection({p.index}, _internal_{p.name}, value);"],
            )
        else:
            # A change nobody can hear (no listener, no metadata for the watcher) builds no event.
            test = "replacesText" if p.kind == "Text" else "replaces"
            out += [f"{i1}void {p.name}({p.stored} value)", f"{i1}{{",
                    f"{i2}if ({test}(_internal_{p.name}, value) && announces())"]
            out += call(
                INDENT * 3, "announce", [p.index, "toValue(std::move(value))", f"toValue(_internal_{p.name})"]
            )
            out.append(f"{i1}}}")
    out += [
        "",
        "private:",
        f"{i1}// Made on the first validation: a record nobody validates does not carry them.",
        f"{i1}struct ValidationCaches {{",
    ]
    for p in s.properties:
        out += [f"{i2}ValidationResults _doValidationCacheOf{p.cap};", f"{i2}{p.stored} _doValidationLastValOf{p.cap};"]
    out += [
        f"{i1}}};",
        "",
        f"{i1}static const {NS}RecordSchema &schema();",
        f"{i1}static void initRemoteClassAliasSingle(const {NS}RecordClass *) {{}}",
        f"{i1}static void initRemoteClassAliasAllRelated();",
        f"{i1}ValidationCaches &validationCaches();",
        f"{i1}[[nodiscard]] {r}EntityMetadata *madeEntityMetadata() const;",
        f"{i1}[[nodiscard]] {r}EntityMetadata &entityMetadata() const;",
        f"{i1}[[nodiscard]] std::shared_ptr<{NS}RecordMetadata> makeModel() const override;",
        f"{i1}void runChangeListener(int index, const Event &event) override;",
        f"{i1}void clearValidationCache(int index) override;",
        f"{i1}ValidationResults validateProperty(int index, const Value &value) override;",
        f"{i1}[[nodiscard]] ValidationResults validationCache(int index) const override;",
        "",
        f"{i1}// The change listeners: each keeps its property's validity up to date.",
    ]
    # A collection's listener also runs when the metadata is made, from a const read.
    out += [f"{i1}void setterListener{p.cap}(const Event &event)" + (" const;" if p.kind == "Collection" else ";")
            for p in s.properties]
    if any(p.kind == "Collection" for p in s.properties):
        out.append(f"{i1}void followHeldCollections() const override;")
    out += ["", f"{i1}// The required-value checks, cached by the value they are given."]
    out += [f"{i1}ValidationResults _doValidationFor{p.cap}(const Value &value);" for p in s.properties]
    out += ["", f"{i1}std::unique_ptr<ValidationCaches> _validationCaches;"]
    for p in s.properties:
        out.append(f"{i1}{p.field} _internal_{p.name};")
        if p.kind == "Collection":
            element = p.type if p.holds_record else "TextElement"
            out.append(f"{i1}[[no_unique_address]] CollectionLeafOf<{element}> _internal_{p.name}_leaf;")
            out.append(f"{i1}mutable {NS}CollectionSubscription _collectionSubscriptionOf{p.cap};")
    out += ["};", ""]
    return out


def record_class(s):
    r, i1 = s.record, INDENT
    out = class_opening(s, f"class {r} : public Super_{r}", s.description)
    out += [
        "",
        "public:",
        # Defined in the source: a constructor the compiler sees as user-provided spares
        # make_shared from zeroing the whole record before constructing it.
        f"{i1}{r}();",
        f"{i1}static void _initRemoteClassAlias();",
        "",
        "private:",
        f"{i1}static void initRemoteClassAliasSingleChild();",
        "};",
        "",
    ]
    return out


def metadata_class(s):
    r = s.record
    i1, i2 = INDENT, INDENT * 2
    out = class_opening(s, f"class {r}EntityMetadata final : public {NS}RecordMetadata",
                        f"Property lists, per-property validity and failure messages of one {r}.")
    out += [
        f"{i1}using TextListPtr = ::platform::TextListPtr;",
        f"{i1}using ValidationResults = {NS}ValidationResults;",
        f"{i1}using Validator = {NS}Validator;",
        f"{i1}class Key {{",
        f"{i2}friend class Super_{r};",
        f"{i2}Key() = default;",
        f"{i1}}};",
        "",
        "public:",
        f"{i1}using PropertyIndex = Super_{r}::PropertyIndex;",
        # Named through the base: clang (14) refuses `using enum` of a type alias.
        f"{i1}using enum Super_{r}::PropertyIndex;",
        f"{i1}{r}EntityMetadata(Key, Super_{r} *instance);",
    ]
    for p in s.properties:
        n = p.name
        out.append("")
        out += inline_function(i1, f"[[nodiscard]] bool is{p.cap}Available() const", ["return true;"])
        out.append(f"{i1}void invalidateDependentOn{p.cap}();")
        out += inline_function(i1, f"[[nodiscard]] const {NS}Style *{n}Style() const", ["return nullStyle();"])
        out += inline_function(i1, f"[[nodiscard]] const Validator &{n}Validator() const", [f"return _{n}Validator;"])
        out.append(f"{i1}[[nodiscard]] bool {n}IsValid();")
        out.append(f"{i1}[[nodiscard]] TextListPtr {n}ValidationFailureMessages();")
    out += [
        "",
        "private:",
        f"{i1}bool propertyIsValid(int index) override;",
        f"{i1}[[nodiscard]] TextListPtr propertyFailureMessagesField(int index) const override;",
        f"{i1}TextListPtr propertyValidationFailureMessages(int index) override;",
        f"{i1}[[nodiscard]] bool propertyValidityComputed(int index) const override;",
        f"{i1}void invalidateAt(int index) override;",
    ]
    for p in s.properties:
        n = p.name
        out += [
            "",
            f"{i1}void _{n}IsValid_der(bool value);",
            f"{i1}void calculate{p.cap}IsValid();",
            f"{i1}void {n}ValidationFailureMessages_der(TextListPtr list);",
        ]
    out.append("")
    for p in s.properties:
        n = p.name
        out += [
            f"{i1}bool _{n}IsValid = false;",
            f"{i1}bool _{n}IsValidCacheInitialized = false;",
            f"{i1}Validator _{n}Validator;",
            f"{i1}TextListPtr _{n}ValidationFailureMessages;",
        ]
    out += ["};", ""]
    return out


def header(s, schema_name):
    r = s.record
    out = [
        f"// Generated by tools/recordgen from {schema_name}: edit the schema, not this file.",
        "#pragma once",
    ]
    out += comment("", f"The trio of the {r} record: the base Super_{r} with the properties, the record "
                   f"class {r} and its metadata {r}EntityMetadata.")
    includes = [
        "platform/valueobjects/RecordBase.h",
        "platform/valueobjects/RecordMetadata.h",
    ] + [f"valueObjects/{held}.h" for held in s.held]
    out += [""] + [f'#include "{inc}"' for inc in sorted(includes)] + [""]
    out += [f"class {r};", f"class {r}EntityMetadata;", ""]
    out += base_class(s) + record_class(s) + metadata_class(s)
    while out[-1] == "":
        out.pop()
    return "\n".join(out) + "\n"


# ---- source ------------------------------------------------------------------------------------


def base_source(s):
    r = s.record
    i1, i2 = INDENT, INDENT * 2
    sb = f"Super_{r}"
    out = [f"// ---- {sb} " + "-" * (COLUMNS - 9 - len(sb)), ""]

    specs = []
    for p in s.properties:
        element = f"&elementClassOf<{p.type}>" if p.holds_record else "nullptr"
        specs.append(f'{i2}{{u"{p.name}", PropertyKind::{p.kind}, u"{p.type}", {element}}},')
    # The property list reads best one property a line; a trailing comma keeps clang-format to that.
    body = [f"{i1}static const PropertySpec specs[] = {{"] + specs + [f"{i1}}};"]
    body += call(i1, "static const RecordSchema s", [f'u"{r}"_s', f"&createRecord<{r}>",
                                                     f"&{r}::initRemoteClassAliasSingleChild", "specs"])
    body += [
        f"{i1}// The class initialisation step, once, when the class is first used.",
        f"{i1}static const bool classInitialised = (initRemoteClassAliasSingle(&s.recordClass), true);",
        f"{i1}(void)classInitialised;",
        f"{i1}return s;",
    ]
    out += function(f"const RecordSchema &{sb}::schema()", body)
    out += [f"{sb}::{sb}() : RecordBase(schema()) {{}}", ""]
    unfollow = [f"{i1}unfollow(_collectionSubscriptionOf{p.cap});" for p in s.properties if p.kind == "Collection"]
    if unfollow:
        out += function(f"{sb}::~{sb}()", unfollow)
    else:
        out += [f"{sb}::~{sb}() = default;", ""]
    out += function(
        f"std::shared_ptr<{r}EntityMetadata> {sb}::_model() const",
        [f"{i1}return std::static_pointer_cast<{r}EntityMetadata>(modelPointer());"],
    )
    out += function(f"void {sb}::_model(std::shared_ptr<{r}EntityMetadata> model)",
                    [f"{i1}setModelObject(std::move(model));"])
    out += function(f"void {sb}::initRemoteClassAliasAllRelated()", [f"{i1}callRelatedAliasHooks(schema().recordClass);"])
    out += function(
        f"{sb}::ValidationCaches &{sb}::validationCaches()",
        [
            f"{i1}if (!_validationCaches)",
            f"{i2}_validationCaches = std::make_unique<ValidationCaches>();",
            f"{i1}return *_validationCaches;",
        ],
    )
    out += function(
        f"{r}EntityMetadata *{sb}::madeEntityMetadata() const",
        [f"{i1}return static_cast<{r}EntityMetadata *>(madeModel());"],
    )
    out += function(
        f"{r}EntityMetadata &{sb}::entityMetadata() const",
        [f"{i1}return static_cast<{r}EntityMetadata &>(modelObject());"],
    )
    out += function(
        f"std::shared_ptr<RecordMetadata> {sb}::makeModel() const",
        call(i1, f"return std::make_shared<{r}EntityMetadata>", [f"{r}EntityMetadata::Key()", "const_cast<Super_" + r + " *>(this)"]),
    )

    def setter_call(p):
        if p.kind == "Text":
            return f"{p.name}(textFor({p.index}, value));"
        if p.kind == "Record":
            return f"{p.name}(recordFor<{p.type}>({p.index}, value));"
        return f"{p.name}(value);"

    out += function(
        f"Value {sb}::propertyValue(int index) const",
        switch([(p.index, [f"return toValue({p.name}());"]) for p in s.properties], "return {};"),
    )
    out += function(
        f"void {sb}::setPropertyValue(int index, const Value &value)",
        switch([(p.index, [setter_call(p), "return;"]) for p in s.properties]),
    )
    texts = [p for p in s.properties if p.kind == "Text"]
    if texts:
        out += function(
            f"void {sb}::setPropertyText(int index, const BlockText &text)",
            switch([(p.index, [f"if (!adoptText(_internal_{p.name}, text))", f"{i1}{p.name}(text.toString());",
                               "return;"]) for p in texts], "IValueObject::setPropertyText(index, text);"),
        )
    out += function(
        f"void {sb}::runChangeListener(int index, const Event &event)",
        switch([(p.index, [f"setterListener{p.cap}(event);", "return;"]) for p in s.properties]),
    )
    out += function(
        f"void {sb}::clearValidationCache(int index)",
        [f"{i1}if (!_validationCaches)", f"{i2}return;"]
        + switch([(p.index, [f"_validationCaches->_doValidationCacheOf{p.cap} = nullptr;", "return;"])
                  for p in s.properties]),
    )
    out += function(
        f"ValidationResults {sb}::validateProperty(int index, const Value &value)",
        switch([(p.index, [f"return _doValidationFor{p.cap}(value);"]) for p in s.properties], "return nullptr;"),
    )
    out += function(
        f"ValidationResults {sb}::validationCache(int index) const",
        [f"{i1}if (!_validationCaches)", f"{i2}return nullptr;"]
        + switch([(p.index, [f"return _validationCaches->_doValidationCacheOf{p.cap};"]) for p in s.properties],
                 "return nullptr;"),
    )
    for p in s.properties:
        body = []
        if p.kind == "Collection":
            body += call(i1, "followCollection", [
                "event", f"_collectionSubscriptionOf{p.cap}",
                f"[this](const Event &e) {{ setterListener{p.cap}(e); }}"])
        body += [
            f"{i1}if ({r}EntityMetadata *metadata = madeEntityMetadata())",
            f"{i2}metadata->invalidateDependentOn{p.cap}();",
        ]
        # Only a collection's listener reads the event: it follows the collection the event brings.
        parameter = "const Event &event" if p.kind == "Collection" else "const Event &"
        constness = " const" if p.kind == "Collection" else ""
        out += function(f"void {sb}::setterListener{p.cap}({parameter}){constness}", body)
    collections = [p for p in s.properties if p.kind == "Collection"]
    if collections:
        body = []
        for p in collections:
            body += call(i1, "follow", [
                f"_internal_{p.name}", f"_collectionSubscriptionOf{p.cap}",
                f"[this](const Event &e) {{ setterListener{p.cap}(e); }}"])
        out += function(f"void {sb}::followHeldCollections() const", body)
    for p in s.properties:
        converted = {"Text": "value.text()", "Record": f"asRecord<{p.type}>(value)",
                     "Collection": "value.collection()"}[p.kind]
        body = [f"{i1}{r}EntityMetadata &metadata = entityMetadata();",
                f"{i1}ValidationCaches &caches = validationCaches();"]
        body += call(i1, "return validateStored", [
            p.index, f"!_internal_{p.name}", f"caches._doValidationCacheOf{p.cap}",
            f"caches._doValidationLastValOf{p.cap}", converted, f"metadata._{p.name}IsValidCacheInitialized",
            f"metadata.is{p.cap}Available()"])
        out += function(f"ValidationResults {sb}::_doValidationFor{p.cap}(const Value &value)", body)
    return out


def record_source(s):
    r, i1 = s.record, INDENT
    out = [f"// ---- {r} " + "-" * (COLUMNS - 9 - len(r)), ""]
    out += [f"{r}::{r}() = default;", ""]
    out += function(f"void {r}::_initRemoteClassAlias()", [
        f"{i1}initRemoteClassAliasSingle(&staticRecordClass());",
        f"{i1}initRemoteClassAliasAllRelated();",
    ])
    out += function(f"void {r}::initRemoteClassAliasSingleChild()", [
        f"{i1}AliasHookTrace::record(u\"{r}\"_s);",
        f"{i1}initRemoteClassAliasSingle(&staticRecordClass());",
    ])
    return out


def metadata_source(s):
    r = s.record
    i1, i2 = INDENT, INDENT * 2
    m = f"{r}EntityMetadata"
    out = [f"// ---- {m} " + "-" * (COLUMNS - 9 - len(m)), ""]
    out += [f"{m}::{m}(Key, Super_{r} *instance) : RecordMetadata(Super_{r}::schema(), instance)"]
    if len(out[-1]) > COLUMNS:
        out[-1:] = [f"{m}::{m}(Key, Super_{r} *instance)", f"{i1}: RecordMetadata(Super_{r}::schema(), instance)"]
    out += ["{"] + [f"{i1}makeRequiredValidator(_{p.name}Validator, {p.index});" for p in s.properties] + ["}", ""]
    out += function(
        f"bool {m}::propertyIsValid(int index)",
        switch([(p.index, [f"return {p.name}IsValid();"]) for p in s.properties], "return false;"),
    )
    out += function(
        f"TextListPtr {m}::propertyFailureMessagesField(int index) const",
        switch([(p.index, [f"return _{p.name}ValidationFailureMessages;"]) for p in s.properties],
               "return nullptr;"),
    )
    out += function(
        f"TextListPtr {m}::propertyValidationFailureMessages(int index)",
        switch([(p.index, [f"return {p.name}ValidationFailureMessages();"]) for p in s.properties],
               "return nullptr;"),
    )
    out += function(
        f"bool {m}::propertyValidityComputed(int index) const",
        switch([(p.index, [f"return _{p.name}IsValidCacheInitialized;"]) for p in s.properties], "return false;"),
    )
    out += function(
        f"void {m}::invalidateAt(int index)",
        switch([(p.index, [f"invalidateDependentOn{p.cap}();", "return;"]) for p in s.properties]),
    )
    for p in s.properties:
        n, c = p.name, p.cap
        out += function(f"void {m}::invalidateDependentOn{c}()", [
            f"{i1}if (_{n}IsValidCacheInitialized) {{",
            f"{i2}clearValidationCacheOf({p.index});",
            f"{i2}calculate{c}IsValid();",
            f"{i1}}}",
        ])
        out += function(f"bool {m}::{n}IsValid()", [
            f"{i1}if (!_{n}IsValidCacheInitialized)",
            f"{i2}calculate{c}IsValid();",
            f"{i1}return _{n}IsValid;",
        ])
        out += function(f"TextListPtr {m}::{n}ValidationFailureMessages()", [
            f"{i1}if (!_{n}ValidationFailureMessages)",
            f"{i2}calculate{c}IsValid();",
            f"{i1}return _{n}ValidationFailureMessages;",
        ])
        out += function(f"void {m}::_{n}IsValid_der(bool value)",
                        call(i1, "setPropertyIsValid", [p.index, f"_{n}IsValid", "value"]))
        out += function(f"void {m}::calculate{c}IsValid()", [
        ] + assignment(i1, "const ValidationResults results", f"_{n}Validator.validate(currentValue({p.index}))") + [
            f"{i1}_{n}IsValid_der(!results);",
            f"{i1}_{n}IsValidCacheInitialized = true;",
            f"{i1}{n}ValidationFailureMessages_der(failureMessagesOf(results));",
        ])
        out += function(f"void {m}::{n}ValidationFailureMessages_der(TextListPtr list)",
                        call(i1, "setPropertyFailureMessages", [p.index, f"_{n}ValidationFailureMessages",
                                                                 "std::move(list)"]))
    return out


def source(s, schema_name):
    r = s.record
    out = [
        f"// Generated by tools/recordgen from {schema_name}: edit the schema, not this file.",
        f'#include "valueObjects/{r}.h"',
        "",
        '#include "platform/valueobjects/AliasHookTrace.h"',
        "",
        "using namespace Qt::StringLiterals;",
    ]
    names = ["platform::Event", "platform::TextListPtr", "platform::Value"] + [
        f"platform::valueobjects::{n}"
        for n in ("AliasHookTrace", "BlockText", "IValueObject", "PropertyKind", "PropertySpec", "RecordMetadata", "RecordSchema",
                  "ValidationResults", "callRelatedAliasHooks", "createRecord", "elementClassOf")
    ]
    # In the order clang-format sorts using-declarations: by their parts, ignoring case.
    out += [f"using {n};" for n in sorted(names, key=lambda n: [part.lower() for part in n.split("::")])]
    out.append("")
    out += base_source(s) + record_source(s) + metadata_source(s)
    while out[-1] == "":
        out.pop()
    return "\n".join(out) + "\n"


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    schema_path, header_path, source_path = (Path(a) for a in argv[1:])
    try:
        s = read_schema(schema_path)
    except (OSError, SchemaError) as e:
        print(f"recordgen: {e}", file=sys.stderr)
        return 1
    schema_name = f"valueObjects/{schema_path.name}"
    write(header_path, header(s, schema_name))
    write(source_path, source(s, schema_name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

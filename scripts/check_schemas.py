#!/usr/bin/env python3
"""Validates the data assets against the JSON Schemas in data/schema.

    check_schemas.py [DATA_FOLDER] [--schemas SCHEMA_FOLDER]

Every JSON file of the data folder is one kind of asset, and each kind has its schema:

    Levels/Level_<n>                    level.schema.json
    Levels/Targets/TargetLevel<n>       level-goals.schema.json
    Levels/TargetEditorScriptable       goal-catalogue.schema.json
    Levels/LevelScriptable              level-list.schema.json
    Scriptable/<name>                   the settings schema of that name (SETTINGS_SCHEMAS)
    Animations/...                      animator.schema.json
    UI/...                              interface-template.schema.json
    any other file: an object template  template.schema.json (its item and effect components
                                        through item-components.schema.json)

The manifest and the schema folder are not assets. A file in Levels/ or Scriptable/ that is no
known asset has no schema, which is a fault. Each schema is first checked to be a valid draft
2020-12 schema; references between schemas are resolved inside the schema folder only.

Prints one line per fault, `file: json-path: what is wrong`, and exits 1 when there is any
(2 when the validator is missing or a folder is wrong); a summary goes to stderr.
"""

import argparse
import json
import os
import re
import sys
import urllib.parse

SETTINGS_SCHEMAS = {
    "Scriptable/AdditionalSettings": "additional-settings.schema.json",
    "Scriptable/DebugSettings": "debug-settings.schema.json",
    "Scriptable/PoolSettings": "pool-settings.schema.json",
    "Scriptable/WinReward": "win-reward.schema.json",
    "Scriptable/TimeService": "time-service.schema.json",
}
LEVEL_SCHEMAS = {
    "Levels/TargetEditorScriptable": "goal-catalogue.schema.json",
    "Levels/LevelScriptable": "level-list.schema.json",
}
LEVEL_RE = re.compile(r"^Levels/Level_[0-9]+$")
GOALS_RE = re.compile(r"^Levels/Targets/TargetLevel[0-9]+$")
ANIMATOR_SCHEMA = "animator.schema.json"
TEMPLATE_SCHEMA = "template.schema.json"
INTERFACE_SCHEMA = "interface-template.schema.json"
COMPONENTS_SCHEMA = "item-components.schema.json"
MAX_MESSAGE = 160


def schema_for(resource):
    """The schema of an asset (its resource path), or None for a file that is no asset."""
    if resource in LEVEL_SCHEMAS:
        return LEVEL_SCHEMAS[resource]
    if LEVEL_RE.match(resource):
        return "level.schema.json"
    if GOALS_RE.match(resource):
        return "level-goals.schema.json"
    top = resource.split("/", 1)[0]
    if top == "Levels":
        return None
    if top == "Scriptable":
        return SETTINGS_SCHEMAS.get(resource)
    if top == "Animations":
        return ANIMATOR_SCHEMA
    if top == "UI":
        return INTERFACE_SCHEMA
    return TEMPLATE_SCHEMA


def json_path(parts):
    """`levelData.fields[0].levelSquares[1]`, or `(root)` for the file itself."""
    out = ""
    for p in parts:
        if isinstance(p, int):
            out += "[%d]" % p
        else:
            out += ("." if out else "") + str(p)
    return out or "(root)"


def short(text):
    text = " ".join(str(text).split())
    return text if len(text) <= MAX_MESSAGE else text[: MAX_MESSAGE - 3] + "..."


def read_json(path, shown, faults):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except json.JSONDecodeError as e:
        faults.append((shown, "(root)", "not valid JSON: %s (line %d, column %d)" %
                       (e.msg, e.lineno, e.colno)))
    except (OSError, UnicodeDecodeError) as e:
        faults.append((shown, "(root)", "can't be read: " + short(e)))
    return None


def broken_references(schema, by_id):
    """(json-path, $ref) of every reference in `schema` whose target is none of the schemas
    (by their $id) or no part of one."""
    base = schema["$id"]

    def walk(node, where, names=False):
        # `names`: the keys of `node` are property or definition names, not keywords.
        if isinstance(node, dict):
            ref = node.get("$ref")
            if not names and isinstance(ref, str) and not resolves(ref):
                yield where + ["$ref"], ref
            for k, v in node.items():
                if names or k not in ("const", "enum", "default", "examples"):
                    yield from walk(v, where + [k],
                                    not names and k in ("properties", "patternProperties", "$defs"))
        elif isinstance(node, list):
            for i, v in enumerate(node):
                yield from walk(v, where + [i])

    def resolves(ref):
        uri, _, fragment = urllib.parse.urljoin(base, ref).partition("#")
        target = by_id.get(uri)
        if target is None:
            return False
        for part in fragment.split("/")[1:] if fragment else []:
            part = urllib.parse.unquote(part).replace("~1", "/").replace("~0", "~")
            if isinstance(target, list) and part.isdigit() and int(part) < len(target):
                target = target[int(part)]
            elif isinstance(target, dict) and part in target:
                target = target[part]
            else:
                return False
        return True

    return walk(schema, [])


class Schemas:
    """The schemas of one folder, by file name, with their validators."""

    def __init__(self, jsonschema, folder, faults):
        self.js = jsonschema
        self.schemas = {}
        self.validators = {}
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".schema.json"):
                continue
            path = os.path.join(folder, name)
            schema = read_json(path, path, faults)
            if schema is None:
                continue
            try:
                jsonschema.Draft202012Validator.check_schema(schema)
            except jsonschema.exceptions.SchemaError as e:
                faults.append((path, json_path(e.absolute_path),
                               "not a valid schema: " + short(e.message)))
                continue
            if not isinstance(schema.get("$id"), str) or "://" not in schema["$id"]:
                faults.append((path, "$id", "must be an absolute URI, so that references to "
                               "and within this schema resolve"))
                continue
            self.schemas[name] = schema
        # A reference that leads nowhere makes its schema unusable; say where it is.
        by_id = {s["$id"]: s for s in self.schemas.values()}
        for name in list(self.schemas):
            bad = list(broken_references(self.schemas[name], by_id))
            for where, ref in bad:
                faults.append((os.path.join(folder, name), json_path(where),
                               "%s leads to no schema part in the schema folder" % ref))
            if bad:
                del self.schemas[name]
        self._make_validator = self._factory()

    def _factory(self):
        cls = self.js.Draft202012Validator
        try:
            import referencing
            import referencing.jsonschema
        except ImportError:
            referencing = None
        if referencing is not None:  # jsonschema 4.18 and later
            registry = referencing.Registry().with_resources(
                (s["$id"], referencing.Resource.from_contents(
                    s, default_specification=referencing.jsonschema.DRAFT202012))
                for s in self.schemas.values())
            return lambda schema: cls(schema, registry=registry)

        # Older jsonschema (Debian's): a resolver that never looks a schema up on the network.
        js = self.js

        class LocalResolver(js.RefResolver):
            def resolve_remote(self, uri):
                raise js.exceptions.RefResolutionError(
                    "%s is none of the schemas in the schema folder" % uri)

        store = {s["$id"]: s for s in self.schemas.values()}
        return lambda schema: cls(schema, resolver=LocalResolver(schema["$id"], schema,
                                                                 store=store))

    def validator(self, name):
        if name not in self.validators:
            schema = self.schemas.get(name)
            self.validators[name] = self._make_validator(schema) if schema else None
        return self.validators[name]


def leaf_errors(error):
    """The errors worth showing for one validation error. A oneOf/anyOf is opened into the one
    alternative that is meant: each other one fails on the type of the value itself, or on a
    `const` or `enum` test of the value or of one of its fields (as a component's "type" picks
    its description)."""
    if error.validator not in ("oneOf", "anyOf") or not error.context:
        return [error]
    branches = {}
    for e in error.context:
        branches.setdefault(e.relative_schema_path[0], []).append(e)
    meant = [errs for _, errs in sorted(branches.items())
             if not any((e.validator == "type" and not e.relative_path) or
                        (e.validator in ("const", "enum") and len(e.relative_path) <= 1)
                        for e in errs)]
    if len(meant) != 1:
        return [error]
    return [leaf for e in meant[0] for leaf in leaf_errors(e)]


def message(error):
    if error.validator == "not" and isinstance(error.validator_value, dict):
        why = error.validator_value.get("description")
        if why:
            return short("%s: %s" % (json.dumps(error.instance), why))
    if error.validator not in ("oneOf", "anyOf"):
        return short(error.message)
    # When every alternative wants another type of value, name the types.
    wanted, branches, typed = [], set(), set()
    for e in error.context or []:
        branches.add(e.relative_schema_path[0])
        if e.validator == "type" and not e.relative_path:
            typed.add(e.relative_schema_path[0])
            v = e.validator_value
            wanted += [t for t in (v if isinstance(v, list) else [v]) if t not in wanted]
    if wanted and typed == branches:
        return short("%s is not of type %s" % (json.dumps(error.instance),
                                                " or ".join(repr(t) for t in wanted)))
    firsts = {}
    for e in error.context or []:
        firsts.setdefault(e.relative_schema_path[0], e.message)
    return short("matches none of the allowed forms (" +
                 "; or ".join(firsts[k] for k in sorted(firsts)) + ")")


REFERENCE_ERRORS = ("RefResolutionError", "Unresolvable", "PointerToNowhere", "NoSuchResource",
                    "_WrappedReferencingError")


def validate(validator, instance, shown, faults):
    found = []
    try:
        for error in validator.iter_errors(instance):
            for leaf in leaf_errors(error):
                found.append((json_path(leaf.absolute_path), message(leaf)))
    except Exception as e:  # an unresolvable $ref: the schema is at fault, not the asset
        if type(e).__name__ not in REFERENCE_ERRORS:
            raise
        faults.append((shown, "(root)", "its schema has a reference that can't be resolved: " +
                       short(e)))
        return
    for path, text in sorted(set(found)):
        faults.append((shown, path, text))


def component_types_agree(schemas, folder, faults):
    """template.schema.json names the component classes it hands to item-components.schema.json;
    both lists must be the same, or a component would go unchecked (or be refused)."""
    components = schemas.schemas.get(COMPONENTS_SCHEMA)
    template = schemas.schemas.get(TEMPLATE_SCHEMA)
    if not components or not template:
        return
    described = set()
    for alt in components.get("oneOf", []):
        ref = alt.get("$ref", "")
        t = components.get("$defs", {}).get(ref.rsplit("/", 1)[-1], {})
        t = t.get("properties", {}).get("type", {})
        described.update([t["const"]] if "const" in t else t.get("enum", []))
    handed = template.get("$defs", {}).get("component", {}).get("if", {})
    handed = set(handed.get("properties", {}).get("type", {}).get("enum", []))
    if handed != described:
        faults.append((os.path.join(folder, TEMPLATE_SCHEMA),
                       "$defs.component.if.properties.type.enum",
                       "hands %s to %s, which describes %s" %
                       (sorted(handed), COMPONENTS_SCHEMA, sorted(described))))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo_data = os.path.join(here, "..", "data")
    parser = argparse.ArgumentParser(description="Validates data assets against their schemas.")
    parser.add_argument("data", nargs="?", default=repo_data,
                        help="the data folder (default: the repository's data/)")
    parser.add_argument("--schemas", default=None,
                        help="the schema folder (default: DATA/schema, else the repository's)")
    args = parser.parse_args()
    try:
        import jsonschema
    except ImportError:
        sys.stderr.write("check_schemas.py: the Python module jsonschema is missing (Debian "
                         "package python3-jsonschema; scripts/deps.sh installs it)\n")
        return 2

    data = args.data
    schema_dir = args.schemas
    if schema_dir is None:
        own = os.path.join(data, "schema")
        schema_dir = own if os.path.isdir(own) else os.path.join(repo_data, "schema")
    for folder in (data, schema_dir):
        if not os.path.isdir(folder):
            sys.stderr.write("check_schemas.py: %s is not a folder\n" % folder)
            return 2

    faults = []
    schemas = Schemas(jsonschema, schema_dir, faults)
    component_types_agree(schemas, schema_dir, faults)
    data_abs = os.path.abspath(data)
    schema_abs = os.path.abspath(schema_dir)
    files = 0
    for folder, dirs, names in os.walk(data_abs):
        dirs.sort()
        if os.path.abspath(folder) == schema_abs:
            dirs[:] = []
            continue
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), data_abs).replace(os.sep, "/")
            if not name.endswith(".json") or rel == "manifest.json" or rel.startswith("schema/"):
                continue
            files += 1
            shown = os.path.join(data, rel)
            kind = schema_for(rel[: -len(".json")])
            if kind is None:
                faults.append((shown, "(root)", "no schema describes this file (it is no level, "
                               "goal or settings asset the game knows)"))
                continue
            instance = read_json(os.path.join(folder, name), shown, faults)
            if instance is None:
                continue
            v = schemas.validator(kind)
            if v is None:
                faults.append((shown, "(root)", "its schema %s is missing or unusable" %
                               os.path.join(schema_dir, kind)))
                continue
            validate(v, instance, shown, faults)

    for f in faults:
        print("%s: %s: %s" % f)
    sys.stderr.write("check_schemas.py: %d files checked against %d schemas, %d faults\n" %
                     (files, len(schemas.schemas), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

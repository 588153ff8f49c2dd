#!/usr/bin/env python3
"""Writes the generated script bindings of one binding unit from its class tables.

Usage: generate_bindings.py <tables dir> <output dir>

The tables dir holds `module.json` (script module, optional unit name and the
registration order) and one JSON file per class family. The unit names the
generated C++ (`ui` gives lua_engine_ui_Widget_setEnabled); without one the
module name is used for files and the functions carry no unit word (module
`cc`: lua_engine_Node_addChild). For each family file F.json this writes
<unit>_F.cpp with the binding functions and class registrars of its classes;
it also writes <unit>_register_all.cpp (the unit registrar),
<unit>_manifest.cpp (the script names it binds, for the tests),
lua_engine_<unit>_auto.h (declarations of everything above) and
lua_engine_<unit>_classes.h (the script class of each engine class, for
checkSelf<T> in hand-written bindings). Every table is checked before any
file is written; errors name the file, the class and the function.

The table format is described in bindings/tables/README.md. Output is plain
C++ meant to be read and stepped through; nobody edits it by hand.
"""

import json
import os
import re
import sys

# ---------------------------------------------------------------------------
# Parameter readers, by table type name:
#   C++ type of the local, reader call, expression handed to the engine.
# {var} is the local, {idx} its stack slot, {label} the script label.
READERS = {
    # Numbers are read once; only a zero is tested again (binding_support.h).
    "int":       ("int", "binding_read_int32(L, {idx}, &{var})", "{var}"),
    "float":     ("double", "binding_read_number(L, {idx}, &{var})", "static_cast<float>({var})"),
    "double":    ("double", "binding_read_number(L, {idx}, &{var})", "{var}"),
    "bool":      ("bool", "luaval_to_boolean(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "uint":      ("unsigned int", "luaval_to_uint32(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "ushort":    ("unsigned short", "luaval_to_ushort(L, {idx}, &{var}, \"{label}\")", "{var}"),
    # Byte values (opacity): the reader keeps the low 8 bits (300 -> 44).
    "byte":      ("uint16_t", "luaval_to_uint16(L, {idx}, &{var}, \"{label}\")", "static_cast<uint8_t>({var})"),
    # Signed 16-bit values (tint deltas) read as int32 and narrowed.
    "int16":     ("int", "binding_read_int32(L, {idx}, &{var})", "static_cast<int16_t>({var})"),
    # The engine's signed 32-bit index.
    "ssize":     ("ssize_t", "luaval_to_ssize(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "string":    ("std::string", "luaval_to_std_string(L, {idx}, &{var}, \"{label}\")", "{var}"),
    # C strings end at the first zero byte, as the engine sees them.
    "cstring":   ("std::string", "luaval_to_std_string(L, {idx}, &{var}, \"{label}\")", "{var}.c_str()"),
    "vec2":      ("engine::Vec2", "luaval_to_vec2(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "vec3":      ("engine::Vec3", "luaval_to_vec3(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "vec4":      ("engine::Vec4", "luaval_to_vec4(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "size":      ("engine::Size", "luaval_to_size(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "rect":      ("engine::Rect", "luaval_to_rect(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "mat4":      ("engine::Mat4", "luaval_to_mat4(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "color3b":   ("engine::Color3B", "luaval_to_color3b(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "color4b":   ("engine::Color4B", "luaval_to_color4b(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "color4f":   ("engine::Color4F", "luaval_to_color4f(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "blendfunc": ("engine::BlendFunc", "luaval_to_blendfunc(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "ttfconfig": ("engine::TTFConfig", "luaval_to_ttfconfig(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "fontdefinition": ("engine::FontDefinition", "luaval_to_fontdefinition(L, {idx}, &{var}, \"{label}\")", "{var}"),
    # Any plain value or table, as an engine value.
    "value":     ("engine::Value", "luaval_to_ccvalue(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "valuemap":  ("engine::ValueMap", "luaval_to_ccvaluemap(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "valuemapintkey": ("engine::ValueMapIntKey", "luaval_to_ccvaluemapintkey(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "valuevector": ("engine::ValueVector", "luaval_to_ccvaluevector(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "strings":   ("std::vector<std::string>", "luaval_to_std_vector_string(L, {idx}, &{var}, \"{label}\")", "{var}"),
    "ints":      ("std::vector<int>", "luaval_to_std_vector_int(L, {idx}, &{var}, \"{label}\")", "{var}"),
    # Elements that are not numbers are skipped.
    "floats":    ("std::vector<float>", "luaval_to_std_vector_float(L, {idx}, &{var}, \"{label}\")", "{var}"),
    # A timeline's named frame range, as a table {name, startIndex, endIndex}.
    "animationinfo": ("engine::studio::timeline::AnimationInfo",
                      "luaval_to_animationinfo(L, {idx}, &{var}, \"{label}\")", "{var}"),
    # A material given by the script starts from zero, not from the default.
    "material":  ("engine::PhysicsMaterial",
                  "(({var} = engine::PhysicsMaterial()), luaval_to_physics_material(L, {idx}, &{var}, \"{label}\"))",
                  "{var}"),
}

# Result pushers, by table type name. {v} is the engine's result.
PUSHERS = {
    "bool":      "tolua_pushboolean(L, {v});",
    "number":    "tolua_pushnumber(L, static_cast<lua_Number>({v}));",
    "enum":      "tolua_pushnumber(L, static_cast<lua_Number>(static_cast<int>({v})));",
    "string":    "binding_push_string(L, {v});",
    "vec2":      "vec2_to_luaval(L, {v});",
    "vec3":      "vec3_to_luaval(L, {v});",
    "size":      "size_to_luaval(L, {v});",
    "rect":      "rect_to_luaval(L, {v});",
    "mat4":      "mat4_to_luaval(L, {v});",
    "affinetransform": "affinetransform_to_luaval(L, {v});",
    "color3b":   "color3b_to_luaval(L, {v});",
    "color4b":   "color4b_to_luaval(L, {v});",
    "color4f":   "color4f_to_luaval(L, {v});",
    "blendfunc": "blendfunc_to_luaval(L, {v});",
    "ttfconfig": "ttfconfig_to_luaval(L, {v});",
    "fontdefinition": "fontdefinition_to_luaval(L, {v});",
    "value":     "ccvalue_to_luaval(L, {v});",
    "valuemap":  "ccvaluemap_to_luaval(L, {v});",
    "valuemapintkey": "ccvaluemapintkey_to_luaval(L, {v});",
    "valuevector": "ccvaluevector_to_luaval(L, {v});",
    "strings":   "std_vector_string_to_luaval(L, {v});",
    "animationinfo": "animationinfo_to_luaval(L, {v});",
    "meshvertexattrib": "mesh_vertex_attrib_to_luaval(L, {v});",
    "material":  "physics_material_to_luaval(L, {v});",
    # A null record (no such data) reads nil.
    "contactdata": "if ({v}) physics_contactdata_to_luaval(L, {v}); else lua_pushnil(L);",
}

# The message kinds of binding_support.h, by function kind.
WRONG_COUNT_KINDS = {
    "method": "WrongCount::Method",
    "static": "WrongCount::Static",
    "static_overloads": "WrongCount::StaticOverloads",
}


class TableError(Exception):
    pass


# A row names C++ only through one helper function of its unit (a header in
# bindings/manual/<unit>/, added by the family's "includes"), handed some of
# L, self and the converted arguments: the logic lives in the helper.
HELPER_CALL = re.compile(r"^[A-Za-z_]\w*\((?:L(?:, self)?(?:, \{args\})?|self(?:, \{args\})?|\{args\})?\)$")

# A default is a constant: a literal, a named constant, or a value of literal numbers (engine::Size(2, -2)).
_NUMBER = r"-?\d+(?:\.\d*)?f?"
DEFAULT_CONSTANT = re.compile(r'^(?:%s|true|false|nullptr|none|""|engine::(?:\w+::)*\w+(?:\(%s(?:, %s)*\))?)$'
                              % (_NUMBER, _NUMBER, _NUMBER))


def check_call(call):
    if call is not None and not HELPER_CALL.match(call):
        raise TableError("call must name one helper function and hand it only L, self or {args}, not '%s'" % call)
    return call


def is_object_type(t):
    return "." in t and not t.startswith("[")


def object_cpp_class(t, module_namespaces):
    """'cc.Node' -> 'engine::Node'; 'ccui.Widget@engine::ui::Widget' names its class."""
    if "@" in t:
        return t.split("@", 1)[1]
    # Classes of the unit whose table names their engine class (another namespace).
    if t in module_namespaces.get("@classes", {}):
        return module_namespaces["@classes"][t]
    module, short = t.split(".", 1)
    return module_namespaces.get(module, "engine::") + short


def script_name_of(t):
    return t.split("@", 1)[0]


class Param:
    """One parameter: TYPE[>CAST][=DEFAULT] (see README)."""

    def __init__(self, text, namespaces):
        self.text = text
        self.default = None
        if "=" in text:
            text, self.default = text.split("=", 1)
            if not DEFAULT_CONSTANT.match(self.default):
                raise TableError("default must be a constant, not '%s'" % self.default)
        # An object the engine call cannot do without: nil, which converts, is
        # a script error once the whole form has converted.
        self.needed = text.startswith("needed:")
        if self.needed:
            text = text[len("needed:"):]
            if not is_object_type(text):
                raise TableError("needed: takes an object type, not '%s'" % text)
        self.cast = None
        if ">" in text:
            text, self.cast = text.split(">", 1)
        # An object that must be given: nil fails the conversion.
        self.required_object = text.endswith("!")
        self.type = text[:-1] if self.required_object else text
        self.namespaces = namespaces
        if not (self.type in READERS or self.type == "callable" or self.type.startswith("never:")
                or is_object_type(self.type)
                or (self.type.startswith("[") and self.type.endswith("]"))):
            raise TableError("unknown parameter type '%s'" % self.type)

    @property
    def is_callable(self):
        return self.type == "callable"

    def declare(self, var):
        """The local that receives the argument, with its default when one is given."""
        init = " = %s" % self.default if self.default is not None else ""
        if self.type in READERS:
            ctype = READERS[self.type][0]
            if self.default is None:
                init = "{}"
            return "%s %s%s;" % (ctype, var, init)
        if self.never_converts:
            return None  # the form always fails: no engine call uses it
        if self.is_callable:
            return None
        if self.type.startswith("["):
            cls = object_cpp_class(self.type[1:-1], self.namespaces)
            return "engine::Vector<%s*> %s;" % (cls, var)
        cls = object_cpp_class(self.type, self.namespaces)
        return "%s* %s%s;" % (cls, var, init or " = nullptr")

    def read(self, var, idx, label):
        """Expression answering whether the argument converted; None when nothing is read."""
        if self.type in READERS:
            return READERS[self.type][1].format(idx=idx, var=var, label=label)
        if self.type.startswith("never:"):
            return "false /* no conversion exists for this type */"
        if self.is_callable:
            return None
        if self.type.startswith("["):
            return "luaval_to_ccvector(L, %d, &%s, \"%s\")" % (idx, var, label)
        cls = object_cpp_class(self.type, self.namespaces)
        read = "luaval_to_object<%s>(L, %d, \"%s\", &%s)" % (cls, idx, script_name_of(self.type), var)
        return "(%s && %s != nullptr)" % (read, var) if self.required_object else read

    @property
    def never_converts(self):
        return self.type.startswith("never:")

    def argument(self, var):
        if self.is_callable:
            # The engine gets an empty callable (of the named type, where the
            # method is overloaded); the script value is never read.
            return "%s()" % self.cast if self.cast else "{}"
        if self.type in READERS:
            expr = READERS[self.type][2].format(var=var)
        else:
            expr = var
        if self.cast:
            expr = "static_cast<%s>(%s)" % (self.cast, expr)
        return expr


class Form:
    def __init__(self, row, fn, namespaces):
        if isinstance(row, list):
            row = {"params": row}
        self.params = [Param(p, namespaces) for p in row.get("params", [])]
        self.method = row.get("method", fn.method)
        self.call = check_call(row.get("call", fn.call))
        self.result = row.get("result", fn.result)
        seen_default = False
        for p in self.params:
            if p.default is not None:
                seen_default = True
            elif seen_default:
                raise TableError("parameter without default after a defaulted one")
        self.required = sum(1 for p in self.params if p.default is None)
        self.full = len(self.params)

    def count_test(self):
        if self.required == self.full:
            return "argc == %d" % self.full
        return "argc >= %d && argc <= %d" % (self.required, self.full)


class Function:
    def __init__(self, row, cls):
        self.cls = cls
        self.name = row["name"]
        self.kind = row.get("kind", "method")
        if self.kind not in ("method", "static", "constructor"):
            raise TableError("unknown kind %s" % self.kind)
        self.method = row.get("method", self.name)
        self.call = row.get("call")
        self.result = row.get("result", cls.void_result)
        # What a failed conversion does: "raise" (the scheme) or "silent" (skip the call, return nothing).
        self.invalid_arguments = row.get("invalid_arguments", cls.invalid_arguments)
        if self.kind == "constructor":
            self.binding = "%s%s_constructor" % (cls.binding_prefix, cls.short)
            self.label = "%s:%s" % (cls.script, row.get("label", cls.short))
        else:
            self.binding = "%s%s_%s" % (cls.binding_prefix, cls.short, self.method)
            self.label = "%s:%s" % (cls.script, row.get("label", self.method))
        form_rows = row.get("forms")
        if form_rows is None:
            form_rows = [{"params": row.get("params", [])}]
        self.forms = [Form(f, self, cls.namespaces) for f in form_rows]
        # Several forms, or one engine method that reports failures as an overload set does.
        self.overloaded = len(self.forms) > 1 or row.get("overloaded", False)
        if "expect" in row:
            self.expect = row["expect"]
        else:
            self.expect = (self.forms[-1] if self.overloaded else self.forms[0]).required
        # Scripts reach a hand-written function in place of this one; the
        # generated one stays, for the hand-written one to hand forms to.
        if "extended_by" in row:
            raise TableError("extended_by is gone: give the row \"by_hand\": true")
        by_hand = row.get("by_hand", False)
        if not isinstance(by_hand, bool):
            raise TableError("by_hand of a row is true or left out")
        self.hand_binding = manual_binding_name(cls, self.name) if by_hand else None
        if self.kind == "static":
            self.message = "static_overloads" if self.overloaded else "static"
        else:
            self.message = "method"


class Klass:
    def __init__(self, row, module, namespaces, prefix, binding_prefix=None):
        self.short = row["class"]
        self.module = module
        self.prefix = prefix  # "lua_engine_" or "lua_engine_<unit>_"
        self.binding_prefix = binding_prefix or prefix
        # Class-wide departures from the scheme (the old label classes):
        # setters returning nothing, failed conversions skipping the call.
        self.void_result = row.get("void_result", "self")
        self.invalid_arguments = row.get("invalid_arguments", "raise")
        if self.void_result not in ("self", "none") or self.invalid_arguments not in ("raise", "silent"):
            raise TableError("%s: unknown void_result or invalid_arguments" % self.script)
        self.script = "%s.%s" % (module, self.short)
        self.namespaces = namespaces
        self.engine = row.get("engine", namespaces.get(module, "engine::") + self.short)
        base = row.get("base", "")
        self.base = "%s.%s" % (module, base) if base and "." not in base else base
        self.header = row.get("header")
        # Not reference counted: `new` hands the script an owned plain box,
        # and the collector deletes the object (running its destructor).
        self.plain = row.get("plain", False)
        self.functions = []
        for entry in row.get("functions", []):
            try:
                self.functions.append(Function(entry, self))
            except TableError as e:
                raise TableError("%s.%s: %s" % (self.script, entry.get("name", "?"), e))
            except KeyError as e:
                raise TableError("%s.%s: missing key %s" % (self.script, entry.get("name", "?"), e))
        # What a module still lacks follows from its committed function list;
        # tables name only what is bound.
        if "pending" in row:
            raise TableError("%s: 'pending' is not a table key: the committed function list gives what is not bound"
                             % self.script)
        # Hand-written functions the class adds: names only, each defined as
        # lua_manual_[<unit>_]<Class>_<name> in bindings/manual/<unit>/.
        self.hand_added = row.get("by_hand", [])
        if not isinstance(self.hand_added, list) or not all(isinstance(n, str) and n for n in self.hand_added):
            raise TableError("%s: by_hand of a class lists the names of hand-written functions" % self.script)
        names = [f.name for f in self.functions] + self.hand_added
        dup = {n for n in names if names.count(n) > 1}
        if dup:
            raise TableError("%s: script names given twice: %s" % (self.script, ", ".join(sorted(dup))))


# ---------------------------------------------------------------------------
# Code writers


def manual_binding_name(cls, name):
    """The hand-written function registered under name: lua_manual_[<unit>_]<Class>_<name>."""
    return "%s%s_%s" % (cls.prefix.replace("lua_engine_", "lua_manual_", 1), cls.short, name)


def hand_bindings(cls):
    """(script name, C function) of every hand-written function the class registers."""
    return [(fn.name, fn.hand_binding) for fn in cls.functions if fn.hand_binding] + \
        [(name, manual_binding_name(cls, name)) for name in cls.hand_added]


def emit_engine_call(fn, form, args):
    """The engine call of a form as a C++ expression."""
    arglist = ", ".join(args)
    if form.call:
        return form.call.replace("{args}", arglist).replace("{class}", fn.cls.engine)
    if fn.kind == "static":
        return "%s::%s(%s)" % (fn.cls.engine, form.method, arglist)
    return "self->%s(%s)" % (form.method, arglist)


def emit_result(fn, form, call, indent):
    """Lines that call the engine and push its result, ending in a return."""
    pad = " " * indent
    out = []
    res = form.result
    if any(p.never_converts for p in form.params):
        # The form always fails before it gets here: no engine call is written.
        return [pad + "static_cast<void>(self); // not reached" if fn.kind == "method" else pad + "// not reached"]
    for n, p in enumerate(form.params):
        if p.needed:
            out.append(pad + "if (!arg%d)" % n)
            out.append(pad + "    return binding_object_needed(L, \"%s\", \"%s\");"
                       % (fn.label, script_name_of(p.type)))
    if fn.kind == "constructor" and fn.cls.plain:
        out.append(pad + "auto* object = new %s(%s);" % (fn.cls.engine, call))
        out.append(pad + "tolua_pushusertype(L, object, \"%s\");" % fn.cls.script)
        out.append(pad + "tolua_register_gc(L, lua_gettop(L));")
        out.append(pad + "return 1;")
        return out
    if fn.kind == "constructor":
        out.append(pad + "auto* object = new %s(%s);" % (fn.cls.engine, call))
        out.append(pad + "object->autorelease();")
        out.append(pad + "toluafix_pushusertype_ccobject(L, static_cast<int>(object->_ID), &object->_luaID, object, \"%s\");"
                   % fn.cls.script)
        out.append(pad + "return 1;")
        return out
    if res == "self":
        out.append(pad + call + ";")
        out.append(pad + "binding_keep_self(L);")
        out.append(pad + "return 1;")
        return out
    if res == "none":
        # No pusher for this result type: the call happens, nothing comes back.
        out.append(pad + call + ";")
        out.append(pad + "return 0;")
        return out
    out.append(pad + "auto&& result = %s;" % call)
    if res in PUSHERS:
        out.append(pad + PUSHERS[res].format(v="result"))
    elif res.startswith("[") and res.endswith("]"):
        out.append(pad + "ccvector_to_luaval(L, result);")
    elif res.startswith("{") and res.endswith("}"):
        out.append(pad + "ccmap_string_key_to_luaval(L, result);")
    elif is_object_type(res):
        cls = object_cpp_class(res, fn.cls.namespaces)
        out.append(pad + "object_to_luaval<%s>(L, \"%s\", result);" % (cls, script_name_of(res)))
    else:
        raise TableError("unknown result type '%s'" % res)
    out.append(pad + "return 1;")
    return out


def emit_form_args(form, fn):
    """Variable names (argN) and the engine-side argument expressions."""
    names = ["arg%d" % i for i in range(len(form.params))]
    return names, [p.argument(v) for p, v in zip(form.params, names)]


def engine_arguments(fn, form, exprs):
    if fn.kind == "constructor":
        return ", ".join(exprs)
    return emit_engine_call(fn, form, exprs)


def emit_single_form(fn):
    form = fn.forms[0]
    out = []
    out.append("    if (!(%s)) {" % form.count_test())
    out.append("        return binding_wrong_count(L, %s, \"%s\", argc, %d);"
               % (WRONG_COUNT_KINDS[fn.message], fn.label, fn.expect))
    out.append("    }")
    names, exprs = emit_form_args(form, fn)
    reads = []
    out.append("    {")
    for i, (p, var) in enumerate(zip(form.params, names)):
        decl = p.declare(var)
        if decl:
            out.append("        " + decl)
        r = p.read(var, i + 2, fn.label)
        if r is not None:
            reads.append((i, p, r))
    if reads:
        out.append("        bool ok = true;")
        for i, p, r in reads:
            if p.default is not None:
                out.append("        if (argc > %d) ok = %s && ok;" % (i, r))
            else:
                out.append("        ok = %s && ok;" % r)
        out.append("        if (ok) {")
        out += emit_result(fn, form, engine_arguments(fn, form, exprs), 12)
        out.append("        }")
    else:
        out += emit_result(fn, form, engine_arguments(fn, form, exprs), 8)
    out.append("    }")
    if reads and fn.invalid_arguments == "silent":
        out.append("    return 0; // a failed conversion skips the call")
    elif reads:
        out.append("    return binding_invalid_arguments(L, \"%s\");" % fn.binding)
    return out


def emit_overloads(fn):
    out = []
    for n, form in enumerate(fn.forms):
        names, exprs = emit_form_args(form, fn)
        out.append("    // form %d: (%s)" % (n + 1, ", ".join(p.text for p in form.params)))
        out.append("    if (%s) {" % form.count_test())
        out.append("        do {")
        for i, (p, var) in enumerate(zip(form.params, names)):
            decl = p.declare(var)
            if decl:
                out.append("            " + decl)
            r = p.read(var, i + 2, fn.label)
            if r is None:
                continue
            if p.default is not None:
                out.append("            if (argc > %d && !%s) break;" % (i, r))
            else:
                out.append("            if (!%s) break;" % r)
        out += emit_result(fn, form, engine_arguments(fn, form, exprs), 12)
        out.append("        } while (false);")
        if fn.invalid_arguments == "silent":
            out.append("        return 0; // a failed conversion skips the call")
        out.append("    }")
    out.append("    return binding_wrong_count(L, %s, \"%s\", argc, %d);"
               % (WRONG_COUNT_KINDS[fn.message], fn.label, fn.expect))
    return out


def emit_function(fn):
    out = []
    if fn.hand_binding:
        out.append("// Scripts reach %s (hand-written) in place of this one." % fn.hand_binding)
    out += ["int %s(lua_State* L)" % fn.binding, "{"]
    if fn.kind == "method":
        out.append("    auto* self = tolua_checkself<%s>(L, %s, \"%s\", \"%s\");"
                   % (fn.cls.engine, class_id_name(fn.cls), fn.cls.script, fn.label))
    out.append("    const int argc = binding_argc(L);")
    out += emit_overloads(fn) if fn.overloaded else emit_single_form(fn)
    out.append("}")
    return out


def class_id_name(cls):
    """The constant holding the class's number for the self check."""
    return "%sclassId_%s" % (cls.prefix, cls.short)


def collector_name(cls):
    return "%s%s_collect" % (cls.prefix, cls.short)


def emit_collector(cls):
    """Deletes a plain object whose owned box is collected, and empties the box."""
    return ["int %s(lua_State* L)" % collector_name(cls), "{",
            "    void** slot = static_cast<void**>(lua_touserdata(L, 1));",
            "    if (slot && *slot) {",
            "        delete static_cast<%s*>(*slot);" % cls.engine,
            "        *slot = nullptr;",
            "    }",
            "    return 0;", "}"]


def emit_registrar(cls):
    out = ["int %sregisterClass_%s(lua_State* L)" % (cls.prefix, cls.short), "{",
           "    static const luaL_Reg functions[] = {"]
    for fn in cls.functions:
        out.append("        {\"%s\", %s}," % (fn.name, fn.hand_binding or fn.binding))
    for name in cls.hand_added:
        out.append("        {\"%s\", %s}," % (name, manual_binding_name(cls, name)))
    out.append("        {nullptr, nullptr},")
    out.append("    };")
    out.append("    tolua_registerclass(L, \"%s\", \"%s\", \"%s\", %s, %d, functions, typeid(%s).name());"
               % (cls.short, cls.script, cls.base, collector_name(cls) if cls.plain else "nullptr",
                  len(cls.functions) + len(cls.hand_added), cls.engine))
    out.append("    return 1;")
    out.append("}")
    return out


HEADER_NOTE = "// Generated by bindings/generator/generate_bindings.py from bindings/tables. Do not edit.\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def unit_names(module_table):
    """(file word, C++ name prefix) of a unit: ("ui", "lua_engine_ui_") or ("cc", "lua_engine_")."""
    unit = module_table.get("unit")
    if unit is None:
        return module_table["module"], "lua_engine_"
    if not unit or not unit.replace("_", "").isalnum():
        raise TableError("module.json: unit must be a C identifier, not '%s'" % unit)
    return unit, "lua_engine_%s_" % unit


def load_tables(tables_dir):
    with open(os.path.join(tables_dir, "module.json"), encoding="utf-8") as f:
        module_table = json.load(f)
    module = module_table["module"]
    namespaces = dict(module_table.get("namespaces", {}))
    _, prefix = unit_names(module_table)
    # A unit may give its bindings the core names (lua_engine_<Class>_<method>).
    binding_prefix = "lua_engine_" if module_table.get("core_binding_names") else prefix
    tables = []
    for name in sorted(os.listdir(tables_dir)):
        if not name.endswith(".json") or name == "module.json":
            continue
        with open(os.path.join(tables_dir, name), encoding="utf-8") as f:
            try:
                tables.append((name, json.load(f)))
            except ValueError as e:
                raise TableError("%s: not JSON: %s" % (name, e))
    # Object types of this unit's classes follow the engine class their table names.
    namespaces["@classes"] = {"%s.%s" % (module, row["class"]): row["engine"]
                              for _, table in tables for row in table.get("classes", [])
                              if "engine" in row and "class" in row}
    families = []
    for name, table in tables:
        classes = []
        for row in table.get("classes", []):
            try:
                classes.append(Klass(row, module, namespaces, prefix, binding_prefix))
            except TableError as e:
                raise TableError("%s: %s" % (name, e))
            except KeyError as e:
                raise TableError("%s: class %s: missing key %s" % (name, row.get("class", "?"), e))
        families.append((name[:-len(".json")], table.get("includes", []), classes))
    return module_table, families


def check_order(module_table, families):
    by_short = {c.short: c for _, _, cs in families for c in cs}
    order = module_table["order"]
    if sorted(order) != sorted(by_short):
        missing = set(by_short) - set(order)
        extra = set(order) - set(by_short)
        raise TableError("registration order and class tables differ: not ordered %s, no table %s"
                         % (sorted(missing), sorted(extra)))
    done = set()
    for short in order:
        base = by_short[short].base
        # Bases of other units (cc.Node under ccui.Widget) are registered before this unit runs.
        in_unit = base.startswith(module_table["module"] + ".") and base.split(".", 1)[1] in by_short
        if in_unit and base.split(".", 1)[1] not in done:
            raise TableError("%s is registered before its base %s" % (short, base))
        done.add(short)
    bindings = [fn.binding for c in by_short.values() for fn in c.functions]
    dup = {b for b in bindings if bindings.count(b) > 1}
    if dup:
        raise TableError("binding functions defined twice: %s" % ", ".join(sorted(dup)))
    return [by_short[s] for s in order]


def emit_family(header_name, includes, classes):
    src = [HEADER_NOTE, '#include "%s"' % header_name,
           '#include "bindings/generator/binding_support.h"',
           '#include "bindings/generator/binding_conversions.h"']
    heads = list(includes) + [c.header for c in classes if c.header]
    for inc in dict.fromkeys(heads):
        src.append('#include "%s"' % inc)
    src.append("")
    for c in classes:
        src.append("// ---- %s ----" % c.script)
        src.append("")
        if any(fn.kind == "method" for fn in c.functions):
            src.append("static const std::uint32_t %s = tolua_class_id(\"%s\");" % (class_id_name(c), c.script))
            src.append("")
        for fn in c.functions:
            try:
                src += emit_function(fn)
            except (TableError, KeyError, ValueError) as e:
                raise TableError("%s.%s: %s" % (c.script, fn.name, e))
            src.append("")
        if c.plain:
            src += emit_collector(c)
            src.append("")
        src += emit_registrar(c)
        src.append("")
    return "\n".join(src)


def emit_classes_header(unit, families):
    """The checked-self trait of every class of the unit, with the engine headers it needs."""
    h = ["#pragma once", HEADER_NOTE.rstrip(), "// The script class of each engine class of this unit, for checkSelf<T>.", "",
         '#include "bindings/generator/binding_support.h"']
    heads = [inc for _, includes, classes in families for inc in list(includes) + [c.header for c in classes if c.header]]
    for inc in dict.fromkeys(heads):
        h.append('#include "%s"' % inc)
    h.append("")
    for fam, _, classes in families:
        for c in classes:
            h.append("template <> struct BindingScriptClass<%s> { static constexpr const char* name = \"%s\"; };"
                     % (c.engine, c.script))
    h.append("")
    return "\n".join(h)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    tables_dir, out_dir = argv[1], argv[2]
    # Every table is read, checked and turned into text before any file is
    # written: a bad table leaves the previous output as it was.
    outputs = {}
    try:
        module_table, families = load_tables(tables_dir)
        ordered = check_order(module_table, families)
        module = module_table["module"]
        unit, prefix = unit_names(module_table)
        header_name = "lua_engine_%s_auto.h" % unit

        # Declarations of every binding and registrar.
        h = ["#pragma once", HEADER_NOTE.rstrip(), "", "#include <lua.hpp>", "",
             '#include "bindings/generator/binding_manifest.h"', "",
             "// The script names this unit binds, class by class.",
             "const std::vector<BindingClassEntry>& lua_engine_%s_manifest();" % unit, ""]
        for fam, _, classes in families:
            h.append("// %s" % fam)
            for c in classes:
                for fn in c.functions:
                    h.append("int %s(lua_State* L);" % fn.binding)
                for _, hand in hand_bindings(c):
                    h.append("int %s(lua_State* L); // hand-written" % hand)
                if c.plain:
                    h.append("int %s(lua_State* L);" % collector_name(c))
                h.append("int %sregisterClass_%s(lua_State* L);" % (prefix, c.short))
        h += ["", "// Registers the classes of this unit into module %s; the globals table on top." % module,
              "int %sregisterAll(lua_State* L);" % prefix, ""]
        outputs[header_name] = "\n".join(h)
        outputs["lua_engine_%s_classes.h" % unit] = emit_classes_header(unit, families)

        for fam, includes, classes in families:
            try:
                outputs["%s_%s.cpp" % (unit, fam)] = emit_family(header_name, includes, classes)
            except TableError as e:
                raise TableError("%s.json: %s" % (fam, e))

        reg = [HEADER_NOTE, '#include "%s"' % header_name, '#include "scripting/tolua/tolua.h"', "",
               "int %sregisterAll(lua_State* L)" % prefix, "{",
               "    tolua_open(L);",
               "    tolua_module(L, \"%s\", 0);" % module,
               "    tolua_beginmodule(L, \"%s\");" % module]
        for c in ordered:
            reg.append("    %sregisterClass_%s(L);" % (prefix, c.short))
        reg += ["    tolua_endmodule(L);", "    return 1;", "}", ""]
        outputs["%s_register_all.cpp" % unit] = "\n".join(reg)

        man = [HEADER_NOTE, '#include "bindings/generator/binding_manifest.h"', "",
               "const std::vector<BindingClassEntry>& lua_engine_%s_manifest()" % unit, "{",
               "    static const std::vector<BindingClassEntry> entries = {"]
        for c in ordered:
            built = ", ".join('"%s"' % fn.name for fn in c.functions)
            # The rows a hand-written function takes the place of, and the
            # hand-written functions the class adds, when there are any.
            replaced = ", ".join('"%s"' % fn.name for fn in c.functions if fn.hand_binding)
            added = ", ".join('"%s"' % name for name in c.hand_added)
            by_hand = ", {%s}, {%s}" % (replaced, added) if replaced or added else ""
            man.append("        {\"%s\", \"%s\", {%s}%s}," % (c.script, c.base, built, by_hand))
        man += ["    };", "    return entries;", "}", ""]
        outputs["%s_manifest.cpp" % unit] = "\n".join(man)
    except (TableError, KeyError, ValueError) as e:
        sys.stderr.write("generate_bindings: %s: %s\n" % (tables_dir, e))
        return 1
    os.makedirs(out_dir, exist_ok=True)
    for name, text in outputs.items():
        write_if_changed(os.path.join(out_dir, name), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

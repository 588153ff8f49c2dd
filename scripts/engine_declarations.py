"""The parameter names of the engine's methods, read from its headers
(engine/**/*.h, extras/**/*.h) for the API reference (write_api_docs.py).

Reads only what a declaration inside a class body says: the method's name,
its parameters' types and names and which have defaults. Bodies, enums and
initialisers are skipped. A form of a bound function takes the names of the
declaration of the same name, count and kinds (see names_for).

Standard library only.
"""
import glob
import os
import re

BUILTIN_TYPES = {"int", "float", "double", "char", "bool", "long", "short", "unsigned", "signed", "void",
                 "auto", "const", "size_t", "ssize_t"}


def clean_source(text):
    """The text without comments and preprocessor lines; string and character
    literals keep their quotes but lose their contents."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                i += 2 if text[i] == "\\" else 1
            continue
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and i + 1 < n and text[i + 1] == "*":
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
            continue
        if c in "\"'":
            if c == '"' and i > 0 and text[i - 1] == "R":
                # A raw string: R"tag(...)tag".
                open_at = text.find("(", i)
                tag = text[i + 1:open_at]
                end = text.find(")" + tag + '"', open_at)
                i = n if end < 0 else end + len(tag) + 2
                out.append('""')
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        out.append(c)
        i += 1
    return "".join(out)


def matching(text, at, opening, closing):
    """Index just past the bracket that closes the one at `at`."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == closing:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def split_top(text, separator=","):
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        elif c == separator and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return [p.strip() for p in parts]


class Parameter:
    def __init__(self, text):
        pieces = split_top(text, "=")
        declared = pieces[0]
        self.has_default = len(pieces) > 1
        declared = re.sub(r"\[[^\]]*\]\s*$", "", declared).strip()
        name = re.search(r"(?<=[\s*&>])([A-Za-z_]\w*)$", declared)
        if name and name.group(1) not in BUILTIN_TYPES:
            self.name = name.group(1)
            self.type = declared[:name.start()].strip()
        else:
            self.name = None
            self.type = declared


class Method:
    def __init__(self, name, params):
        self.name = name
        self.params = params
        self.required = sum(1 for p in params if not p.has_default)


class ClassDeclaration:
    def __init__(self, qualified, bases):
        self.qualified = qualified
        self.short = qualified.rsplit("::", 1)[-1]
        self.bases = bases
        self.methods = {}

    def add(self, statement):
        statement = re.sub(r"^\s*((public|protected|private)\s*:\s*)+", "", statement)
        statement = re.sub(r"\s+", " ", statement).strip()
        open_at = statement.find("(")
        if open_at <= 0:
            return
        head = statement[:open_at].rstrip()
        name = re.search(r"(~?[A-Za-z_]\w*)$", head)
        if not name or "operator" in head or head.startswith(("typedef", "using", "friend")):
            return
        inside = statement[open_at + 1:matching(statement, open_at, "(", ")") - 1].strip()
        params = [] if inside in ("", "void") else [Parameter(p) for p in split_top(inside)]
        self.methods.setdefault(name.group(1), []).append(Method(name.group(1), params))


CLASS_HEAD = re.compile(r"^(?:template\s*<.*>\s*)?(?:class|struct)\s+(?:[A-Z_]+_DLL\s+)?([A-Za-z_]\w*)"
                        r"(?:\s+final)?\s*(?::\s*(.*))?$", re.S)
NAMESPACE_HEAD = re.compile(r"^(?:inline\s+)?namespace\s*([\w:]*)$")


MACRO_DEFINITION = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)(\([^)]*\))?((?:[^\n]*\\\n)*[^\n]*)", re.M)


def read_macros(text, macros):
    """Adds the function-like macros of a header to {name: (parameters, body)}:
    several engine classes and methods are declared through them."""
    for match in MACRO_DEFINITION.finditer(text):
        body = clean_source(match.group(3).replace("\\\n", "\n"))
        if match.group(2):
            macros[match.group(1)] = ([p.strip() for p in match.group(2)[1:-1].split(",") if p.strip()], body)
        elif ";" in body and "(" in body:
            # An object-like macro that declares members.
            macros[match.group(1)] = (None, body)


def expand_macros(text, macros):
    for _ in range(3):
        changed = False
        for name, (params, body) in macros.items():
            at = 0
            pattern = re.compile(r"\b%s\b\s*\(" % re.escape(name) if params is not None else r"\b%s\b" % re.escape(name))
            while True:
                use = pattern.search(text, at)
                if not use:
                    break
                if params is None:
                    text = text[:use.start()] + " " + body + " " + text[use.end():]
                    at = use.start() + len(body) + 2
                    changed = True
                    continue
                end = matching(text, use.end() - 1, "(", ")")
                args = split_top(text[use.end():end - 1])
                expanded = re.sub(r"\s*##\s*", "\x00", body)
                for param, arg in zip(params, args):
                    expanded = re.sub(r"(?<![\w\x00])#\s*%s\b" % re.escape(param), '""', expanded)
                    expanded = re.sub(r"\b%s\b" % re.escape(param), arg, expanded)
                expanded = expanded.replace("\x00", "")
                text = text[:use.start()] + " " + expanded + " " + text[end:]
                at = use.start() + len(expanded) + 2
                changed = True
        if not changed:
            break
    return text


def parse_header(text, classes, macros=None):
    """Adds the classes of one header to {qualified name: ClassDeclaration}."""
    text = clean_source(text)
    if macros:
        text = expand_macros(text, macros)
    scopes = []  # ("namespace", name) or ("class", ClassDeclaration)
    start, paren, i, n = 0, 0, 0, len(text)
    while i < n:
        c = text[i]
        if c == "(":
            paren += 1
        elif c == ")":
            paren -= 1
        elif paren == 0 and c in ";{}":
            statement = re.sub(r"\s+", " ", text[start:i]).strip()
            statement = re.sub(r"^((public|protected|private)\s*:\s*)+", "", statement)
            inside_class = scopes and scopes[-1][0] == "class"
            if c == "{":
                namespace = NAMESPACE_HEAD.match(statement)
                head = CLASS_HEAD.match(statement)
                if namespace or statement.startswith('extern ""'):
                    scopes.append(("namespace", namespace.group(1) if namespace else ""))
                elif head and "(" not in head.group(0).split(":")[0]:
                    prefix = [s[1] if s[0] == "namespace" else s[1].short for s in scopes if s[1]]
                    qualified = "::".join(p for p in prefix + [head.group(1)] if p)
                    bases = [re.sub(r"^(public|protected|private|virtual)\s+", "", b).strip()
                             for b in split_top(head.group(2) or "")]
                    declaration = ClassDeclaration(qualified, [b for b in bases if b])
                    classes.setdefault(qualified, declaration)
                    scopes.append(("class", classes[qualified]))
                else:
                    # A body, an enumeration or an initialiser: skipped whole.
                    if inside_class and "(" in statement:
                        scopes[-1][1].add(statement)
                    i = matching(text, i, "{", "}")
                    start = i
                    continue
            elif c == ";":
                if inside_class and "(" in statement:
                    scopes[-1][1].add(statement)
            elif c == "}" and scopes:
                scopes.pop()
            start = i + 1
        i += 1


class EngineDeclarations:
    def __init__(self, root):
        self.classes = {}
        texts, macros = [], {}
        for folder in ("engine", "extras"):
            for path in sorted(glob.glob(os.path.join(root, folder, "**", "*.h"), recursive=True)):
                with open(path, encoding="utf-8", errors="replace") as f:
                    texts.append(f.read())
                read_macros(texts[-1], macros)
        for text in texts:
            parse_header(text, self.classes, macros)
        self.by_short = {}
        for declaration in self.classes.values():
            self.by_short.setdefault(declaration.short, []).append(declaration)

    def find_class(self, qualified):
        """The declaration of an engine class name such as engine::ui::Button."""
        name = qualified.replace("engine::", "", 1) if qualified.startswith("engine::") else qualified
        for candidate in ("engine::" + name, name):
            if candidate in self.classes:
                return self.classes[candidate]
        matches = self.by_short.get(name.rsplit("::", 1)[-1], [])
        return matches[0] if len(matches) == 1 else None

    def methods(self, declaration, name, seen=None):
        """The methods of that name of the class, then of its bases."""
        seen = seen if seen is not None else set()
        if declaration is None or declaration.qualified in seen:
            return []
        seen.add(declaration.qualified)
        found = list(declaration.methods.get(name, []))
        namespace = declaration.qualified.rsplit("::", 1)[0] if "::" in declaration.qualified else ""
        for base in declaration.bases:
            base = re.sub(r"<.*>", "", base).strip()
            base_declaration = self.classes.get("%s::%s" % (namespace, base)) if namespace else None
            found += self.methods(base_declaration or self.find_class(base), name, seen)
        return found

    def names_for(self, engine_class, method, kinds):
        """The parameter names of the declaration a form of `kinds` (the
        categories of category_of_script_type) calls, or None."""
        declaration = self.find_class(engine_class)
        if declaration is None:
            return None
        if method is None:
            method = declaration.short
        best = None
        for candidate in self.methods(declaration, method):
            if not candidate.required <= len(kinds) <= len(candidate.params):
                continue
            score = 0
            for kind, param in zip(kinds, candidate.params):
                declared = category_of_cpp_type(param.type)
                if kind and declared and kind != declared:
                    score = None
                    break
                score += 1 if kind and kind == declared else 0
            if score is None:
                continue
            rank = (len(candidate.params) == len(kinds), score)
            if best is None or rank > best[0]:
                best = (rank, candidate)
        if best is None:
            return None
        names = [p.name for p in best[1].params[:len(kinds)]]
        return names if all(names) else None


def category_of_cpp_type(text):
    text = re.sub(r"\bconst\b", "", text).strip()
    if re.search(r"\bstd::string\b(?!::)|\bchar\s*\*", text):
        return "string"
    if text == "bool":
        return "bool"
    if re.fullmatch(r"(unsigned |signed )?(int|float|double|long|short|char|size_t|ssize_t|u?int\d+_t|GL\w+)"
                    r"( int| long)?", text):
        return "number"
    if text.endswith("*") and "char" not in text:
        return "object"
    return None


def category_of_script_type(type_text):
    if type_text in ("bool",):
        return "bool"
    if type_text in ("string", "cstring"):
        return "string"
    if type_text in ("int", "short", "uint", "ushort", "ssize", "int16", "byte", "float", "double", "number"):
        return "number"
    if re.match(r"^[a-z]+\.[A-Z]\w*!?$", type_text):
        return "object"
    return None

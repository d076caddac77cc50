// Writes the program's embedded resource table: one C++ source that copies every file into the
// binary with the assembler's .incbin (plus a terminating zero byte), the names, file names and
// sizes in the given order, and the name hashes sorted for a bisection search.
//
// Usage: sevo_resource_table --output <file.cpp> [--direct <name>]... <list file>...
// Each list file holds one absolute path per line, in table order. --direct names a resource that
// code uses without the lookup; it gets a named data pointer and size (null and 0 when absent).
//
// The build stops here when two files give one name, or two names one hash: the lookup compares
// hashes only, so a collision would silently hand out the wrong resource.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

struct Resource
{
    std::string path;
    std::string fileName;
    std::string name;
    std::uint32_t hash = 0;
    long long size = 0;
};

// Spaces and dots become "_"; anything but an ASCII letter, digit or "_" is dropped.
std::string resourceName(const std::string& fileName)
{
    std::string name;
    for (const char c : fileName)
    {
        if (c == ' ' || c == '.')
        {
            name += '_';
        }
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
        {
            name += c;
        }
    }
    return name;
}

// The lookup's hash: h * 31 + c over signed bytes, unsigned 32-bit arithmetic.
std::uint32_t nameHash(const std::string& name)
{
    std::uint32_t h = 0;
    for (const char c : name)
    {
        h = h * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return h;
}

std::string baseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

long long fileSize(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        throw std::runtime_error("cannot read resource file " + path);
    }
    return static_cast<long long>(info.st_size);
}

// The assembler reads the path inside a quoted string: refuse what would break out of it.
void checkPath(const std::string& path)
{
    if (path.empty() || path.front() != '/' || path.find_first_of("\"\\\n\r") != std::string::npos)
    {
        throw std::runtime_error("unusable resource path: " + path);
    }
}

std::vector<Resource> readLists(const std::vector<std::string>& lists)
{
    std::vector<Resource> resources;
    for (const auto& list : lists)
    {
        std::ifstream in(list);
        if (!in)
        {
            throw std::runtime_error("cannot read list file " + list);
        }
        std::string line;
        while (std::getline(in, line))
        {
            if (line.empty())
            {
                continue;
            }
            checkPath(line);
            Resource resource;
            resource.path = line;
            resource.fileName = baseName(line);
            resource.name = resourceName(resource.fileName);
            resource.hash = nameHash(resource.name);
            resource.size = fileSize(line);
            if (resource.name.empty())
            {
                throw std::runtime_error("file name gives no resource name: " + line);
            }
            if (resource.size > INT_MAX)
            {
                throw std::runtime_error("resource larger than 2 GiB: " + line);
            }
            resources.push_back(std::move(resource));
        }
    }
    return resources;
}

void checkUnique(const std::vector<Resource>& resources)
{
    std::map<std::string, const Resource*> byName;
    std::map<std::uint32_t, const Resource*> byHash;
    for (const auto& resource : resources)
    {
        const auto [named, newName] = byName.emplace(resource.name, &resource);
        if (!newName)
        {
            throw std::runtime_error("two files give the resource name " + resource.name + ": " +
                                     named->second->path + " and " + resource.path);
        }
        const auto [hashed, newHash] = byHash.emplace(resource.hash, &resource);
        if (!newHash)
        {
            throw std::runtime_error("resource names " + hashed->second->name + " and " + resource.name +
                                     " have the same hash " + std::to_string(resource.hash));
        }
    }
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string tableSource(const std::vector<Resource>& resources, const std::vector<std::string>& direct)
{
    std::ostringstream out;
    out << "// Generated by sevo_resource_table from the build's resource list; do not edit.\n"
           "#include \"resources/ResourceTable.h\"\n\n#include <cstdint>\n\n";

    out << "__asm__(\"\\t.section .rodata\\n\"\n";
    for (std::size_t i = 0; i < resources.size(); ++i)
    {
        out << "        \"\\t.balign 16\\n\\t.globl sevo_resource_" << i << "\\n\\t.hidden sevo_resource_"
            << i << "\\nsevo_resource_" << i << ":\\n\\t.incbin \\\"" << resources[i].path
            << "\\\"\\n\\t.byte 0\\n\"\n";
    }
    out << "        \"\\t.previous\\n\");\n\n";

    for (std::size_t i = 0; i < resources.size(); ++i)
    {
        out << "extern \"C\" __attribute__((visibility(\"hidden\"))) const char sevo_resource_" << i
            << "[];\n";
    }

    out << "\nnamespace kvex::sevo::resources\n{\n\nconst char* const resourceNames[] = {\n";
    for (const auto& resource : resources)
    {
        out << "    " << quoted(resource.name) << ",\n";
    }
    out << "    nullptr};\n\nconst char* const resourceFileNames[] = {\n";
    for (const auto& resource : resources)
    {
        out << "    " << quoted(resource.fileName) << ",\n";
    }
    out << "    nullptr};\n\nconst int resourceCount = " << resources.size() << ";\n\n";

    std::vector<std::size_t> order(resources.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return resources[a].hash < resources[b].hash; });
    out << "namespace detail\n{\nconst ResourceEntry sortedEntries[] = {\n";
    for (const auto i : order)
    {
        out << "    {" << resources[i].hash << "u, sevo_resource_" << i << ", " << resources[i].size
            << "},\n";
    }
    out << "    {0u, nullptr, 0}};\nconst int sortedEntryCount = " << resources.size()
        << ";\n} // namespace detail\n\n";

    for (const auto& name : direct)
    {
        const auto found = std::find_if(resources.begin(), resources.end(),
                                        [&](const Resource& resource) { return resource.name == name; });
        if (found == resources.end())
        {
            out << "const char* const " << name << " = nullptr;\nconst int " << name << "Size = 0;\n";
        }
        else
        {
            out << "const char* const " << name << " = sevo_resource_" << (found - resources.begin())
                << ";\nconst int " << name << "Size = " << found->size << ";\n";
        }
    }
    out << "\n} // namespace kvex::sevo::resources\n";
    return out.str();
}

// Always rewritten: a file of the same size with new bytes must be assembled again.
void writeTable(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
    {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        std::string output;
        std::vector<std::string> direct;
        std::vector<std::string> lists;
        for (int i = 1; i < argc; ++i)
        {
            const std::string argument = argv[i];
            if ((argument == "--output" || argument == "--direct") && i + 1 < argc)
            {
                (argument == "--output" ? output : direct.emplace_back()) = argv[++i];
            }
            else
            {
                lists.push_back(argument);
            }
        }
        if (output.empty() || lists.empty())
        {
            std::cerr << "usage: sevo_resource_table --output <file.cpp> [--direct <name>]... <list>...\n";
            return 2;
        }
        const auto resources = readLists(lists);
        checkUnique(resources);
        writeTable(output, tableSource(resources, direct));
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "sevo_resource_table: " << error.what() << "\n";
        return 1;
    }
}

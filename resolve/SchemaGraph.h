// The linked schema: a component model with every name it uses settled once. Each
// reference points at the component it means (or says that none was found), each
// declaration has its identity and its occurrence within its definition, and the
// components on cycles are marked, so that whatever walks the graph needs no
// lookups and stops where a cycle would never end.
#pragma once

#include "SchemaModel.h"

#include <cstdint>
#include <string_view>
#include <vector>

// What a type name comes to.
struct TypeLink {
    enum class Kind : uint8_t { Missing, Complex, Simple, Builtin };
    Kind kind = Kind::Missing;
    // Into the model's complexTypes or simpleTypes, or the built-in names.
    uint32_t index = kNoIndex;

    bool found() const { return kind != Kind::Missing; }
};

// What a particle says once its names are settled, in one word: every particle of a
// schema has one.
struct ParticleLinks {
    // Declarations: their type (an untyped one: "string" as the classic rule seeks
    // it).
    TypeLink::Kind typeKind = TypeLink::Kind::Missing;
    // Within its definition it may be absent: minOccurs 0 on it or on a compositor
    // around it, or one branch of a choice of several.
    bool optional = false;
    // A global reference whose chain of references comes back to itself.
    bool onCycle = false;
    // Declarations: the type's index; references: the global declaration (a
    // particle) or the group meant, kNoIndex when none is found.
    uint32_t index = kNoIndex;

    TypeLink type() const { return {typeKind, index}; }

    uint32_t target() const { return index; }
};

struct ComplexTypeLinks {
    // The base, sought as a declaration's type would be.
    TypeLink base;
    // The record drawing this type in goes on to its base's content.
    bool followsBase = false;
    // On a chain of bases that comes back to itself.
    bool onCycle = false;
    // The simple type a simple-content restriction names for its text.
    TypeLink contentType;
    // A restriction: the identities of the attributes its content declares, refers to
    // or prohibits, through attribute groups too, into SchemaGraph::restatedNames.
    Range restated;
};

struct SimpleTypeLinks {
    TypeLink base;
    // Into SchemaGraph::memberLinks.
    Range members;
    // On a chain of bases or members that comes back to itself.
    bool onCycle = false;
};

struct GroupLinks {
    // Its content refers to groups that come back to it.
    bool onCycle = false;
};

class SchemaGraph {
  public:
    // Links `model`, which must outlive the graph and not change. `builtinNames` are
    // the built-in types' names in table order: a type name that no type of the
    // schema has is sought among them, in any namespace.
    SchemaGraph(const SchemaModel& model, const std::vector<std::u16string_view>& builtinNames);

    const SchemaModel& model() const { return model_; }

    const ParticleLinks& particle(uint32_t index) const { return particles_[index]; }

    // The type a top-level particle makes a record of: a declaration's, or the one a
    // reference also names.
    TypeLink topLevelType(uint32_t index) const;

    // The name XML Schema knows a declaration by: an unqualified local one has no
    // namespace; a reference takes its target's. False when it has none (a reference
    // that finds nothing).
    bool identity(uint32_t particle, QName& identity) const;

    // How often a particle may occur within its definition: the product of its own
    // and its compositors' counts, none where a choice of several branches stands
    // around it.
    Occurs occurs(uint32_t particle) const;

    const ComplexTypeLinks& complexType(uint32_t index) const { return complexTypes_[index]; }

    const SimpleTypeLinks& simpleType(uint32_t index) const { return simpleTypes_[index]; }

    const GroupLinks& group(uint32_t index) const { return groups_[index]; }

    const TypeLink& member(uint32_t index) const { return memberLinks_[index]; }

    // Whether restriction `type` restates or prohibits the attribute known as `identity`.
    bool restates(uint32_t type, const QName& identity) const;

    // The index of "string" among the built-in names.
    uint32_t builtinString() const { return builtinString_; }

  private:
    friend class Resolver;

    const SchemaModel& model_;
    std::vector<ParticleLinks> particles_;
    std::vector<ComplexTypeLinks> complexTypes_;
    std::vector<SimpleTypeLinks> simpleTypes_;
    std::vector<GroupLinks> groups_;
    std::vector<TypeLink> memberLinks_;
    std::vector<uint64_t> restatedNames_;
    // The types that top-level references also name, by particle.
    KeyTable refTypeIndex_;
    std::vector<TypeLink> refTypes_;
    uint32_t builtinString_ = kNoIndex;
};

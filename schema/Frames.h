// The reader's frames: one per open element of a schema document. A frame reads the
// construct its element writes and hands what it made to the frame that made it
// (its owner), the way a recursive-descent parser's methods return their nodes. A
// start tag goes to the innermost frame first; a frame that does not take it leaves
// it to the frames below, so a construct written where the frame around it does not
// expect it still reaches the innermost one that can read it.
#pragma once

#include "SchemaReader.h"

#include <memory>
#include <vector>

// The tags the reader tells apart, by local name.
enum class Tag : uint8_t {
    Schema,
    Annotation,
    Notation,
    Documentation,
    Element,
    Attribute,
    ComplexType,
    Group,
    AttributeGroup,
    SimpleType,
    Restriction,
    List,
    Union,
    Include,
    Import,
    Redefine,
    Extension,
    SimpleContent,
    ComplexContent,
    Facet,
    Sequence,
    Choice,
    All,
    Other,
};

// A tag and, for a facet, which one.
struct TagName {
    Tag tag = Tag::Other;
    Facet facet = Facet::MinInclusive;
};

// Which tag a local name is.
TagName classifyTag(std::u16string_view local);

class Frame {
  public:
    virtual ~Frame() = default;

    // Starts the frame of a child element this frame reads, or returns null to leave
    // the element to the frames below. `reader.skip()` takes the element and all it
    // holds without a frame.
    virtual Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs);
    // The element ends.
    virtual void finish(SchemaReader& reader);

    // Every start tag directly inside this frame's element but an annotation's.
    virtual void noteChild() {}

    // Whether a child element is passed over unread, with all it holds, before
    // anything (its namespace even) is looked at.
    virtual bool passesOver(Tag) const { return false; }

    // A declaration or reference ended (or, for references, started) inside this
    // frame's content.
    virtual void acceptParticle(SchemaReader& reader, Particle&& particle);
    // A definition that this frame made ended.
    virtual void acceptDefinition(const Definition& definition);

    // Documentation of this frame's own annotation, when it takes descriptions.
    virtual bool describable() const { return false; }

    virtual void describe(uint32_t) {}

    // The declaration this frame reads, if it reads one: those inside it inherit its
    // nullable flag.
    virtual const Particle* declaration() const { return nullptr; }

    Frame* owner = nullptr;
    // componentsOpened() when this frame started: documentation is read only for the
    // declaration or type opened last.
    uint64_t openedAt = 0;
    // Declarations, types and groups count towards the reader's nesting bound.
    bool component = false;
    // The store's list this frame goes back to when its element ends.
    int pool = 0;
};

// Frames of each kind, reused from one element to the next: a document opens and
// closes hundreds of thousands of them. A kind's frames are told apart by F::kPool.
class FrameStore {
  public:
    static constexpr int kPools = 12;

    template <class F> F* make() {
        std::vector<Frame*>& free = free_[F::kPool];
        F* frame;
        if (free.empty()) {
            owned_.push_back(std::make_unique<F>());
            frame = static_cast<F*>(owned_.back().get());
            frame->pool = F::kPool;
        } else {
            frame = static_cast<F*>(free.back());
            free.pop_back();
        }
        frame->reset();
        return frame;
    }

    void giveBack(Frame* frame) { free_[frame->pool].push_back(frame); }

  private:
    std::vector<std::unique_ptr<Frame>> owned_;
    std::vector<Frame*> free_[kPools];
};

// The bottom frame of a document's stack, and the frame of an element the frames
// around it read nothing of.
Frame* makeDocumentFrame(SchemaReader& reader);
Frame* makePassThroughFrame(SchemaReader& reader);

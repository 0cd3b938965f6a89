#pragma once
// Everything that can be written as a body of the serialized stream.

class Serializer;

class Serializable {
 public:
  virtual ~Serializable() = default;
  virtual void serialize(Serializer& aSer) const = 0;
  // Const serializer: only the stream it reads from moves.
  virtual void deserialize(const Serializer& aSer) = 0;
};

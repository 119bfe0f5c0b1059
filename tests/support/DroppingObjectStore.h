#pragma once

// Needs libgit2: a suite that includes this links PkgConfig::LIBGIT2.
#include <git2.h>
#include <git2/sys/odb_backend.h>

namespace testsupport {

// An object store put in front of git's own that says it wrote an object of one kind and keeps
// nothing, as libgit2 1.5 does on a full disk; objects of other kinds pass on to git's store.
struct DroppingObjectStore
{
    git_odb_backend parent;
    git_object_t dropped;

    // Puts one in front of repo's store; false when libgit2 refused it.
    static bool putInto(git_repository *repo, git_object_t dropped)
    {
        auto *store = new DroppingObjectStore{};
        git_odb_init_backend(&store->parent, GIT_ODB_BACKEND_VERSION);
        store->dropped = dropped;
        store->parent.write = [](git_odb_backend *backend, const git_oid *, const void *, size_t, git_object_t type) {
            return type == reinterpret_cast<DroppingObjectStore *>(backend)->dropped ? 0 : int(GIT_PASSTHROUGH);
        };
        store->parent.free = [](git_odb_backend *backend) { delete reinterpret_cast<DroppingObjectStore *>(backend); };
        git_odb *odb = nullptr;
        if (git_repository_odb(&odb, repo) != 0)
            return false;
        const bool added = git_odb_add_backend(odb, &store->parent, 999) == 0;
        git_odb_free(odb);
        if (!added)
            delete store;
        return added;
    }
};

} // namespace testsupport

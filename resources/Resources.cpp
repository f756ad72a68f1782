// lumatrix_resources carries compiled-in resources only; this unit gives the
// static library something to hold besides them.
namespace LumatrixResources {
int version()
{
    return 1;
}
} // namespace LumatrixResources

O01|h|Oficial primera|18.5
